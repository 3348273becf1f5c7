#include "progress_line.h"

#include <utility>

namespace stampwright::cli {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

} // namespace

ProgressLine::ProgressLine(std::FILE* errors, bool shown, std::size_t total, std::string what)
    : m_errors(errors), m_shown(shown), m_total(total), m_what(std::move(what)) {}

void ProgressLine::Update(std::size_t done) {
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < kProgressInterval && done != m_total)
        return;
    m_last = now;
    std::fprintf(m_errors, "\r%zu of %zu %s", done, m_total, m_what.c_str());
    if (done == m_total)
        std::fputc('\n', m_errors);
}

} // namespace stampwright::cli
