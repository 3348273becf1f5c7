/*
 * Converts between proleptic Gregorian dates and day counts from 1970-01-01. Both functions use a
 * year that starts in March and 400-year eras of 146097 days each.
 */
#include "civil_days.h"

namespace stampwright {

// Howard Hinnant's algorithms.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // January and February count as months 11 and 12 of the previous year, so a leap day falls at
    // the end of a year.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round toward minus infinity for negative years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day of the era count for 1970-01-01. For 1970-01-01, year becomes 1969, era is
    // 4, dayOfYear is 306 and dayOfEra is 135080, and 4 × 146097 + 135080 − 719468 = 0.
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

} // namespace stampwright
