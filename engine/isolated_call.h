#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace stampwright {

// Runs `work` in a forked copy of this process and returns the bytes it produced, so that
// a decoder that crashes, loops or throws on a hostile file costs nothing but the answer.
// Nothing when the copy did not end normally within `patience` or produced more than
// `maxBytes`; it is killed then. `work` must not touch anything the copy shares with its
// parent, such as windows or open connections.
std::optional<std::string> RunIsolated(const std::function<std::string()>& work,
                                       std::chrono::milliseconds patience, std::size_t maxBytes);

} // namespace stampwright
