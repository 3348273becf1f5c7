#pragma once

#include "recorded_time.h"
#include "time_stamp.h"

#include <cstdint>
#include <optional>

namespace stampwright {

// The time change that gives a photo of a clock the time the clock showed: the shown wall
// clock, through the local zone's rules of its date, minus the photo's instant. Nothing when
// the shown fields name no time or the two lie further apart than a time change can reach.
std::optional<std::int32_t> ShiftFromClock(TimeValue photo, const RecordedTime& shown);

} // namespace stampwright
