#pragma once

#include "true_time.h"

#include <optional>
#include <string>

namespace stampwright {

// A photo's GPS date and time (UTC from the satellites) next to its shooting time, with the
// zone of the shot from OffsetTimeOriginal, else OffsetTime. Nothing where either time is
// missing or holds values no clock shows; every call into exiv2 stays in here.
std::optional<TrueTimeReading> ReadPhotoTrueTime(const std::string& path);

} // namespace stampwright
