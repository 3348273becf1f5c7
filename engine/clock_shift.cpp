#include "clock_shift.h"

#include <limits>

namespace stampwright {

std::optional<std::int32_t> ShiftFromClock(TimeValue photo, const RecordedTime& shown) {
    const std::optional<TimeValue> clock = InstantOf(shown, false);
    if (!clock)
        return std::nullopt;
    const TimeValue shift = *clock - photo;
    // The lowest value is left out: negating it, as a subtracted change does, overflows.
    if (shift < std::numeric_limits<std::int32_t>::min() + 1 ||
        shift > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(shift);
}

} // namespace stampwright
