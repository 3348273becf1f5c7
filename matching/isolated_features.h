#pragma once

#include "photo_reading.h"
#include "preview_image.h"

#include <cstddef>

namespace stampwright {

// Reads photos as ReadPhotoFeatures does, and raw photos by their previews where `previews`
// is given (as ReadPhotoOrPreviewFeatures), each in a forked copy of this process of its own
// with a time limit and, where the build allows, a memory limit, `atOnce` copies at a time:
// a photo that makes a decoder crash, loop or swallow memory costs that photo's vote and
// nothing else, and every core decodes.
PhotosReader IsolatedPhotosReader(std::size_t atOnce, PreviewReader* previews = nullptr);

} // namespace stampwright
