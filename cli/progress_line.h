#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace stampwright::cli {

// "N of M files" on one line of `errors`, redrawn now and then, for a person watching a
// terminal; nothing at all when not `shown`. For the desktop program, which starts the tool
// to find time changes, the same now and then as "progress<TAB>WHAT<TAB>N<TAB>M" lines on
// `windowLines` (when given).
class ProgressLine {
public:
    ProgressLine(std::FILE* errors, bool shown, std::size_t total, std::string what = "files",
                 std::FILE* windowLines = nullptr);

    void Update(std::size_t done);

private:
    std::FILE* m_errors;
    std::FILE* m_windowLines;
    bool m_shown;
    std::size_t m_total;
    std::string m_what;
    std::chrono::steady_clock::time_point m_last{};
};

} // namespace stampwright::cli
