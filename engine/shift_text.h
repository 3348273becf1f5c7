#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// "[+|-]H:M:S" with hours 0 to 24 and minutes and seconds 0 to 59, as in the main window, or
// "[+|-]NdH:M:S" with days and hours 0 to 23; the total must fit the 32-bit offset. The error
// names the text as --shift does, since that is where people first meet these forms.
std::optional<std::int32_t> ParseShift(std::string_view text, std::string& error);

} // namespace stampwright
