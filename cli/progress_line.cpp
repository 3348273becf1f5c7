/*
 * Redraws a count of finished items at most every 200 milliseconds. On the terminal the line is
 * overwritten with a carriage return, and the window stream gets tab-separated lines.
 */
#include "progress_line.h"

#include <utility>

namespace stampwright::cli {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

} // namespace

ProgressLine::ProgressLine(std::FILE* errors, bool shown, std::size_t total, std::string what,
                           std::FILE* windowLines)
    : m_errors(errors), m_windowLines(windowLines), m_shown(shown), m_total(total),
      m_what(std::move(what)) {}

void ProgressLine::Update(std::size_t done) {
    if (!m_shown && m_windowLines == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The final count is never held back, so the terminal line always gets its closing newline.
    if (now - m_last < kProgressInterval && done != m_total)
        return;
    m_last = now;
    if (m_windowLines != nullptr) {
        std::fprintf(m_windowLines, "progress\t%s\t%zu\t%zu\n", m_what.c_str(), done, m_total);
        std::fflush(m_windowLines);
    }
    if (!m_shown)
        return;
    std::fprintf(m_errors, "\r%zu of %zu %s", done, m_total, m_what.c_str());
    if (done == m_total)
        std::fputc('\n', m_errors);
}

} // namespace stampwright::cli
