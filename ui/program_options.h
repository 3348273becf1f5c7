#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// --help and --version are answered on standard output before any window or display is
// touched, so they work from a terminal without a desktop. The exit status when the program
// should end here; nothing when it should open its window.
std::optional<int> AnswerProgramOptions(int argc, char** argv, const char* version);

// The files the program was started with (what is left in argv once the application object
// has taken Qt's own options out), each made absolute against `folder` byte for byte, so that
// the list and the remembered folder name them wherever the program runs next.
std::vector<std::string> OpenedFiles(int argc, char** argv, const std::string& folder);

} // namespace stampwright
