#pragma once

#include "recorded_time_writer.h"

#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// The one patch that turns `before` into `after`: the bytes between what both start with and
// what both end with. A photo whose metadata was rewritten differs only near its start, so
// the patch stays small however large the picture is.
BytePatch PatchBetween(std::string_view before, std::string_view after);

// `content` with each patch's new bytes put back to its old bytes (the patches in order of
// their offsets, which do not overlap); nothing when `content` does not hold each patch's new
// bytes where it says.
std::optional<std::string> Reverted(std::string_view content,
                                    const std::vector<BytePatch>& patches);

} // namespace stampwright
