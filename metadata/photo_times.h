#pragma once

#include "recorded_time.h"

#include <optional>
#include <string>

namespace Exiv2 {
class Image;
}

namespace stampwright {

// Turns on what exiv2 needs to read HEIC and CR3 and silences its warnings on stderr; once per
// process, before the first photo.
void SetUpPhotoReading();

// EXIF DateTimeOriginal, else XMP exif:DateTimeOriginal, photoshop:DateCreated,
// xmp:CreateDate. Never IFD0 DateTime: that is the last edit, not the shot. Every call into
// exiv2, and every exception it throws, stays in here.
std::optional<RecordedTime> ReadPhotoTime(const std::string& path);

// The same shooting time, of a photo whose metadata exiv2 has read.
std::optional<RecordedTime> ShotTimeOf(Exiv2::Image& image);

} // namespace stampwright
