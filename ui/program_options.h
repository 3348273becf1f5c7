#pragma once

#include <optional>

namespace stampwright {

// --help and --version are answered on standard output before any window or display is
// touched, so they work from a terminal without a desktop. The exit status when the program
// should end here; nothing when it should open its window.
std::optional<int> AnswerProgramOptions(int argc, char** argv, const char* version);

} // namespace stampwright
