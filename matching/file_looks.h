#pragma once

#include "photo_reading.h"
#include "preview_image.h"

#include <cstddef>
#include <string>

namespace stampwright {

// However long a movie is, it costs at most this many decoded pictures: a second apart up to
// two minutes, spread wider over a longer movie.
inline constexpr std::size_t kMostMovieLooks = 120;

// The pictures a file shows: a movie's (by its extension) key frames, each with features,
// about one a second; a photo's own, as ReadPhotoFeatures reads it.
FileLooks ReadFileLooks(const std::string& path);

// The same, and a photo in another format (a raw photo) by the largest preview picture
// `previews` finds in it.
FileLooks ReadFileOrPreviewLooks(const std::string& path, PreviewReader& previews);

} // namespace stampwright
