#include "shifted_time_text.h"

#include "recorded_time.h"

#include <cstdio>

namespace stampwright {
namespace {

constexpr std::size_t kDateTimeLength = 19; // "YYYY:MM:DD HH:MM:SS"
constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

std::optional<std::string> ShiftedTimeText(std::string_view text, std::int32_t offset) {
    if (text.size() < kDateTimeLength)
        return std::nullopt;
    const std::optional<RecordedTime> time = ParseRecordedTime(text.substr(0, kDateTimeLength));
    if (!time || time->second > 59 || time->day > 31)
        return std::nullopt;
    const std::int64_t seconds =
        DaysFromCivil(time->year, time->month, time->day) * kSecondsPerDay + time->hour * 3600 +
        time->minute * 60 + time->second + offset;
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
    std::snprintf(moved, sizeof moved, "%04d%c%02d%c%02d%c%02d:%02d:%02d", static_cast<int>(year),
                  text[4], month, text[7], day, text[10], static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay % 3600 / 60), static_cast<int>(secondOfDay % 60));
    std::string shifted(text);
    shifted.replace(0, kDateTimeLength, moved, kDateTimeLength);
    return shifted;
}

} // namespace stampwright
