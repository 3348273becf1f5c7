#pragma once

#include <cstdint>

namespace stampwright {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back, without any
// time-zone rules or the C library's range limits.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

} // namespace stampwright
