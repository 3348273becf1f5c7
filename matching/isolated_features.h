#pragma once

#include "photo_reading.h"
#include "preview_image.h"

#include <cstddef>

namespace stampwright {

// Reads files' looks as ReadFileLooks does (photos, and movies' frames), and raw photos by
// their previews where `previews` is given (as ReadFileOrPreviewLooks), each file in a forked
// copy of this process of its own with a time limit and, where the build allows, a memory
// limit, `atOnce` copies at a time: a file that makes a decoder crash, loop or swallow memory
// costs that file's votes and nothing else, and every core decodes.
PhotosReader IsolatedPhotosReader(std::size_t atOnce, PreviewReader* previews = nullptr);

} // namespace stampwright
