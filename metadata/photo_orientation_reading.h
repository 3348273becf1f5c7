#pragma once

#include <optional>
#include <string>

namespace stampwright {

// The orientation a photo's EXIF records, 1 to 8; nothing for a photo without one, with
// another number or a value of another kind. Every call into exiv2, and every exception it
// throws, stays in here.
std::optional<int> ReadPhotoOrientation(const std::string& path);

} // namespace stampwright
