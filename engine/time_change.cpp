/*
 * Converts between a signed offset in seconds and its day, hour, minute, second and direction
 * fields, and renders an offset as text.
 */
#include "time_change.h"

#include <cstdio>

namespace stampwright {

std::int32_t ComputeOffset(int hours, int minutes, int seconds, int direction) {
    // Computed in 64 bits, then narrowed to the 32-bit offset.
    const std::int64_t magnitude =
        std::int64_t{seconds} + 60 * std::int64_t{minutes} + 3600 * std::int64_t{hours};
    return static_cast<std::int32_t>(direction == kSubtract ? -magnitude : magnitude);
}

TimeChangeFields SplitOffset(std::int32_t offset) {
    // The value is widened first because negating the least int32 value does not fit in 32 bits.
    const std::int64_t magnitude = offset < 0 ? -std::int64_t{offset} : std::int64_t{offset};
    return {static_cast<int>(magnitude / 86400), static_cast<int>(magnitude % 86400 / 3600),
            static_cast<int>(magnitude % 3600 / 60), static_cast<int>(magnitude % 60),
            offset < 0 ? kSubtract : kAdd};
}

std::int32_t ComputeOffset(int days, int hours, int minutes, int seconds, int direction) {
    const std::int64_t dayPart = 86400 * std::int64_t{days};
    const std::int64_t rest = ComputeOffset(hours, minutes, seconds, direction);
    // rest already carries the direction's sign, so the day part is subtracted or added to match:
    // 1 day and 2 hours subtracted give -7200 - 86400 = -93600.
    return static_cast<std::int32_t>(direction == kSubtract ? rest - dayPart : rest + dayPart);
}

std::string FormatShift(std::int32_t offset) {
    const TimeChangeFields fields = SplitOffset(offset);
    char text[48];
    // Days appear only when nonzero, and hours are not padded: 300 gives +0:05:00, and -93600
    // gives -1d2:00:00.
    std::snprintf(text, sizeof text, "%c%s%d:%02d:%02d", fields.direction == kSubtract ? '-' : '+',
                  fields.days > 0 ? (std::to_string(fields.days) + "d").c_str() : "", fields.hours,
                  fields.minutes, fields.seconds);
    return text;
}

} // namespace stampwright
