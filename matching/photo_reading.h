#pragma once

#include "photo_features.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// Turns a path into its photo features; nothing for a file that is no readable photo.
using PhotoFeatureReader = std::function<std::optional<PhotoFeatures>(const std::string&)>;

// Receives one photo's features, or nothing, with the photo's number among the paths asked for.
using TakeFeatures = std::function<void(std::size_t, std::optional<PhotoFeatures>)>;

// Reads the photos at `paths` and hands each one's features to `take` once, in whatever order
// they come: the seam where decoding moves into worker processes, several at once.
using PhotosReader = std::function<void(const std::vector<std::string>&, const TakeFeatures&)>;

// Reads here, one photo after another, with `read`.
PhotosReader OneAfterAnother(PhotoFeatureReader read);

} // namespace stampwright
