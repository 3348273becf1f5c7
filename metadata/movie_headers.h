#pragma once

#include <MediaInfo/MediaInfo.h>
#include <string>

namespace stampwright {

// The container's headers of the movie at `path`, read by MediaInfoLib; false where it cannot
// be read. The file is fed to the library in blocks, at most a bounded amount, so no file can
// make it read for long.
bool ReadMovieHeaders(const std::string& path, MediaInfoLib::MediaInfo& info);

// A field of the movie's general part as plain ASCII (any other character made '?'); empty
// where the movie has none.
std::string GeneralField(MediaInfoLib::MediaInfo& info, const wchar_t* field);

} // namespace stampwright
