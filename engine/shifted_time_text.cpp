/*
 * Moves the leading date and time of a text by a number of seconds. It turns the date into a day
 * count with DaysFromCivil, adds the clock time and the offset as seconds, and converts the total
 * back with CivilFromDays.
 */
#include "shifted_time_text.h"

#include "civil_days.h"
#include "recorded_time.h"

#include <cstdio>

namespace stampwright {
namespace {

constexpr std::size_t kDateTimeLength = 19; // "YYYY:MM:DD HH:MM:SS"
constexpr std::int64_t kSecondsPerDay = 86400;

} // namespace

std::optional<std::string> ShiftedTimeText(std::string_view text, std::int32_t offset) {
    if (text.size() < kDateTimeLength)
        return std::nullopt;
    const std::optional<RecordedTime> time = ParseRecordedTime(text.substr(0, kDateTimeLength));
    // Seconds above 59 and days above 31 are refused here as well, whatever the parse accepts.
    if (!time || time->second > 59 || time->day > 31)
        return std::nullopt;
    const std::int64_t seconds =
        DaysFromCivil(time->year, time->month, time->day) * kSecondsPerDay + time->hour * 3600 +
        time->minute * 60 + time->second + offset;
    // Division truncates toward zero, so a negative remainder is folded into the previous day:
    // seconds -1 gives days -1 and secondOfDay 86399.
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t secondOfDay = seconds % kSecondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    if (year < 1 || year > 9999)
        return std::nullopt;
    char moved[kDateTimeLength + 1];
    // The three date separators are copied from positions 4, 7 and 10 of the text, while the
    // time's colons are written as fixed characters.
    std::snprintf(moved, sizeof moved, "%04d%c%02d%c%02d%c%02d:%02d:%02d", static_cast<int>(year),
                  text[4], month, text[7], day, text[10], static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay % 3600 / 60), static_cast<int>(secondOfDay % 60));
    std::string shifted(text);
    shifted.replace(0, kDateTimeLength, moved, kDateTimeLength);
    return shifted;
}

} // namespace stampwright
