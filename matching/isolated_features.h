#pragma once

#include "photo_features.h"

#include <optional>
#include <string>

namespace stampwright {

// ReadPhotoFeatures in a forked copy of this process with a time limit and, where the build
// allows, a memory limit: a photo that makes the decoder crash, loop or swallow memory costs
// that photo's vote and nothing else.
std::optional<PhotoFeatures> ReadPhotoFeaturesIsolated(const std::string& path);

} // namespace stampwright
