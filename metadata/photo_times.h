#pragma once

#include "recorded_time.h"

#include <optional>
#include <string>

namespace stampwright {

// Turns on what exiv2 needs to read HEIC and CR3 and silences its warnings on stderr; once per
// process, before the first photo.
void SetUpPhotoReading();

// EXIF DateTimeOriginal, else XMP exif:DateTimeOriginal, photoshop:DateCreated,
// xmp:CreateDate. Never IFD0 DateTime: that is the last edit, not the shot. Every call into
// exiv2, and every exception it throws, stays in here.
std::optional<RecordedTime> ReadPhotoTime(const std::string& path);

} // namespace stampwright
