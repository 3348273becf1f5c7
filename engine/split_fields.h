#pragma once

#include <string_view>
#include <vector>

namespace stampwright {

// The pieces of `text` between the separators; n separators give n + 1 pieces, some of them
// perhaps empty. The pieces point into `text`.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

} // namespace stampwright
