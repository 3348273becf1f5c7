/*
 * Turns a TimeValue into local calendar text, and moves a time by an offset with saturation. Both
 * formatters convert through localtime_r and write digits only, through AppendPadded or by hand,
 * so no locale changes the output.
 */
#include "time_stamp.h"

#include <charconv>
#include <ctime>
#include <limits>

namespace stampwright {
namespace {

void AppendPadded(std::string& out, long value, int width) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // Zeros are put in front until the digits fill width, so 7 at width 2 gives "07". A longer
    // number is written whole.
    for (int n = static_cast<int>(result.ptr - digits); n < width; ++n)
        out.push_back('0');
    out.append(digits, result.ptr);
}

} // namespace

TimeValue CorrectedTime(TimeValue modified, std::int32_t offset) {
    TimeValue sum = 0;
    // Example: the largest TimeValue plus an offset of 60 would overflow, so the result is the
    // maximum instead of a wrapped negative time.
    if (!__builtin_add_overflow(modified, TimeValue{offset}, &sum))
        return sum;
    return offset < 0 ? std::numeric_limits<TimeValue>::min()
                      : std::numeric_limits<TimeValue>::max();
}

void FormatStampInto(TimeValue time, std::string& out) {
    out.clear();
    if (time < 0)
        return;
    const std::time_t asTimeT = static_cast<std::time_t>(time);
    std::tm local{};
    // Where time_t is narrower than TimeValue, a time that does not survive the cast gives an
    // empty stamp, not a wrong date.
    if (asTimeT != time || localtime_r(&asTimeT, &local) == nullptr)
        return;
    AppendPadded(out, local.tm_year + 1900L, 4);
    // Every file of a run gets a stamp, so the fixed-width fields are written straight into
    // one buffer.
    char fields[] = "MMDD_hhmmss";
    const auto put = [&fields](int at, int value) {
        fields[at] = static_cast<char>('0' + value / 10);
        fields[at + 1] = static_cast<char>('0' + value % 10);
    };
    put(0, local.tm_mon + 1);
    put(2, local.tm_mday);
    put(5, local.tm_hour);
    put(7, local.tm_min);
    put(9, local.tm_sec);
    // The array's terminating NUL is left out. For 1 May at 14:03:22 this appends "0501_140322"
    // after the year.
    out.append(fields, sizeof fields - 1);
}

std::string FormatLocalTime(TimeValue time) {
    const std::time_t asTimeT = static_cast<std::time_t>(time);
    std::tm local{};
    if (asTimeT != time || localtime_r(&asTimeT, &local) == nullptr)
        return "an unknown time";
    std::string text;
    AppendPadded(text, local.tm_year + 1900L, 4);
    text.push_back('-');
    AppendPadded(text, local.tm_mon + 1, 2);
    text.push_back('-');
    AppendPadded(text, local.tm_mday, 2);
    text.push_back(' ');
    AppendPadded(text, local.tm_hour, 2);
    text.push_back(':');
    AppendPadded(text, local.tm_min, 2);
    text.push_back(':');
    AppendPadded(text, local.tm_sec, 2);
    return text;
}

std::string FormatStamp(TimeValue time) {
    std::string stamp;
    FormatStampInto(time, stamp);
    return stamp;
}

} // namespace stampwright
