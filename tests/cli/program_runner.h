#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stampwright::cli {

struct Program {
    int status;
    std::string output;
    std::string errors;
};

// Runs the real program with these exact argument bytes (no shell in between) in `folder`,
// with `input` on standard input, journals under `state` and times in `zone`.
Program RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                   const std::filesystem::path& folder, const std::filesystem::path& state,
                   const char* zone = "UTC");

} // namespace stampwright::cli
