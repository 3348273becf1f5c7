/*
 * Parses the text of a time change into a signed number of seconds, or reports the first problem
 * found in a message built by ShiftError. An optional sign comes first, then an optional day count
 * ended by d, then exactly three colon-separated fields checked against kShiftFields. For example,
 * -1:30:0 gives -(3600 + 1800) = -5400, and +3d4:0:0 gives 3 * 86400 + 4 * 3600 = 273600.
 */
#include "shift_text.h"

#include "integer_field.h"
#include "split_fields.h"
#include "time_change.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace stampwright {
namespace {

struct ShiftField {
    const char* name;
    std::int32_t high;
};
// Upper limits for hours, minutes and seconds, in that order; the hours limit is replaced by 23
// when a day count is present.
constexpr ShiftField kShiftFields[] = {{"hours", 24}, {"minutes", 59}, {"seconds", 59}};

std::string ShiftError(std::string_view text, std::string_view problem) {
    return "--shift " + std::string(text) + ": " + std::string(problem) +
           "; write it as [+|-][Nd]H:M:S, for example --shift -1:30:0 or --shift +3d4:0:0";
}

} // namespace

std::optional<std::int32_t> ParseShift(std::string_view text, std::string& error) {
    std::string_view rest = text;
    int direction = kAdd;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        direction = rest.front() == '-' ? kSubtract : kAdd;
        rest.remove_prefix(1);
    }
    std::int64_t days = 0;
    // The first d anywhere in the remaining text ends the day count, and everything before it must
    // be digits.
    const std::size_t d = rest.find('d');
    if (d != std::string_view::npos) {
        const std::optional<std::int32_t> value =
            AllDigits(rest.substr(0, d)) ? ReadIntegerField(rest.substr(0, d)) : std::nullopt;
        if (!value) {
            error = ShiftError(text, "days must be a number before the d");
            return std::nullopt;
        }
        days = *value;
        rest.remove_prefix(d + 1);
    }
    const std::vector<std::string_view> fields = SplitFields(rest, ':');
    if (fields.size() != 3) {
        error = ShiftError(text, "expected three numbers separated by colons");
        return std::nullopt;
    }
    std::int32_t values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int32_t high = i == 0 && d != std::string_view::npos ? 23 : kShiftFields[i].high;
        const std::optional<std::int32_t> value =
            AllDigits(fields[i]) ? ReadIntegerField(fields[i]) : std::nullopt;
        if (!value || !InRange(*value, 0, high)) {
            error = ShiftError(text, std::string(kShiftFields[i].name) +
                                         " must be a number from 0 to " + std::to_string(high));
            return std::nullopt;
        }
        values[i] = *value;
    }
    // The sum is taken in 64 bits, so a large day count cannot overflow before the check.
    // 24855d0:0:0 is 2147472000 and passes, while 24855d23:59:59 is 2147558399 and is refused.
    const std::int64_t total = days * 86400 + values[0] * 3600 + values[1] * 60 + values[2];
    if (total > std::numeric_limits<std::int32_t>::max()) {
        error = ShiftError(text, "the whole shift must stay within 24855 days");
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(total);
    // Negating stays in range because the magnitude is at most the int32 maximum.
    return direction == kSubtract ? -magnitude : magnitude;
}

} // namespace stampwright
