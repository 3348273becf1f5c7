#pragma once

#include "photo_features.h"
#include "time_stamp.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// One picture a file shows, as the matching sees it: a photo's only one, at the photo's time,
// or one of a movie's frames, `after` seconds after the movie's recorded start.
struct FileLook {
    TimeValue after = 0;
    PhotoFeatures features;
    bool operator==(const FileLook&) const = default;
};
using FileLooks = std::vector<FileLook>;

// Turns a path into its photo features; nothing for a file that is no readable photo.
using PhotoFeatureReader = std::function<std::optional<PhotoFeatures>(const std::string&)>;

// Turns a path into the pictures it shows; none for a file that shows none readable.
using LooksReader = std::function<FileLooks(const std::string&)>;

// Receives one file's looks, with the file's number among the paths asked for.
using TakeLooks = std::function<void(std::size_t, FileLooks)>;

// Reads the files at `paths` and hands each one's looks to `take` once, in whatever order
// they come: the seam where decoding moves into worker processes, several at once.
using PhotosReader = std::function<void(const std::vector<std::string>&, const TakeLooks&)>;

// Reads here, one file after another, with `read`: each readable photo one look.
PhotosReader OneAfterAnother(PhotoFeatureReader read);
PhotosReader OneAfterAnother(LooksReader read);

// A photo's features as its only look; none for no features.
FileLooks LooksOfPhoto(std::optional<PhotoFeatures> features);

} // namespace stampwright
