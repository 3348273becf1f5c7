#include "time_change.h"

namespace stampwright {

std::int32_t ComputeOffset(int hours, int minutes, int seconds, int direction) {
    const std::int64_t magnitude =
        std::int64_t{seconds} + 60 * std::int64_t{minutes} + 3600 * std::int64_t{hours};
    return static_cast<std::int32_t>(direction == kSubtract ? -magnitude : magnitude);
}

std::int32_t ComputeOffset(int days, int hours, int minutes, int seconds, int direction) {
    const std::int64_t dayPart = 86400 * std::int64_t{days};
    const std::int64_t rest = ComputeOffset(hours, minutes, seconds, direction);
    return static_cast<std::int32_t>(direction == kSubtract ? rest - dayPart : rest + dayPart);
}

} // namespace stampwright
