#pragma once

#include <string_view>

namespace stampwright {

// Whether a file's name ends in the extension of a movie format the program reads, in any
// case. A cheap first test, so that no photo is handed to a movie decoder.
bool HasMovieExtension(std::string_view path);

// Whether a file's name ends in a JPEG photo's extension, in any case.
bool HasJpegExtension(std::string_view path);

// Whether a file's name ends in the extension of a photo or movie format the program reads,
// in any case: how a folder that holds neither is told from a camera's.
bool HasPhotoOrMovieExtension(std::string_view path);

} // namespace stampwright
