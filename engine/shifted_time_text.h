#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// A recorded date and time moved by a time change, in the text's own form: the leading
// "YYYY?MM?DD?HH:MM:SS" (any date separator, a blank or "T" before the time) is replaced by
// the moved wall clock with the same separators, and whatever follows (sub-seconds, a zone)
// stays byte for byte, so the text keeps its length. Calendar arithmetic only: a wall clock
// moves by exactly the change, whatever the zone's rules. Nothing for text that does not
// start with a whole date and time, for a camera's empty date, or for a result outside the
// years 1 to 9999.
std::optional<std::string> ShiftedTimeText(std::string_view text, std::int32_t offset);

} // namespace stampwright
