#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stampwright {

// The JPEG `original` with the shooting times it records moved by `offset` seconds, each in
// its own form (EXIF DateTimeOriginal, DateTimeDigitized and DateTime; XMP
// exif:DateTimeOriginal, xmp:CreateDate, xmp:ModifyDate and photoshop:DateCreated), and
// nothing else: sub-seconds, zone offsets and GPS time stay. The result is read again and
// checked before it is handed out: each moved time exactly `offset` later, every other tag
// and the thumbnail as they were, the compressed picture byte for byte the same. Empty, with
// `problem` saying why, when any of that does not hold. Every exiv2 call stays in here;
// nothing touches a file.
std::string ShiftPhotoTimes(std::string_view original, std::int32_t offset, std::string& problem);

} // namespace stampwright
