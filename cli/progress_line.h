#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace stampwright::cli {

// "N of M files" on one line of `errors`, redrawn now and then, for a person watching a
// terminal; nothing at all when not `shown`.
class ProgressLine {
public:
    ProgressLine(std::FILE* errors, bool shown, std::size_t total, std::string what = "files");

    void Update(std::size_t done);

private:
    std::FILE* m_errors;
    bool m_shown;
    std::size_t m_total;
    std::string m_what;
    std::chrono::steady_clock::time_point m_last{};
};

} // namespace stampwright::cli
