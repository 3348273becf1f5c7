/*
 * Writes report text to a stream, either byte for byte or with each CR LF turned into LF in place.
 * ReportWriter gathers a growing report, writes it out each time it reaches a block, and writes
 * the rest at Finish.
 */
#include "output_text.h"

#include <cstring>

namespace stampwright::cli {
namespace {

constexpr std::size_t kOutputBlock = 1 << 16;

// Drops each CR that stands before a LF, moving the rest down in place.
void DropCrBeforeLf(std::string& text) {
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* out = begin;
    for (const char* in = begin; in < end;) {
        const char* cr = static_cast<const char*>(std::memchr(in, '\r', end - in));
        const char* stop = cr == nullptr ? end : cr;
        std::memmove(out, in, stop - in);
        out += stop - in;
        if (cr == nullptr)
            break;
        // A CR at the very end or before anything but LF is kept, so "a\r\nb\rc" becomes
        // "a\nb\rc".
        if (cr + 1 == end || cr[1] != '\n')
            *out++ = '\r';
        in = cr + 1;
    }
    text.resize(out - begin);
}

} // namespace

bool WriteReport(std::FILE* output, std::string& text, bool crlf) {
    if (!crlf)
        DropCrBeforeLf(text);
    return std::fwrite(text.data(), 1, text.size(), output) == text.size();
}

void ReportWriter::FlushIfFull() {
    if (m_report.size() >= kOutputBlock)
        Flush();
}

bool ReportWriter::Finish() {
    Flush();
    // ferror also catches a failed write from any earlier Flush, whose WriteReport result is not
    // checked.
    return std::fflush(m_output) == 0 && !std::ferror(m_output);
}

void ReportWriter::Flush() {
    WriteReport(m_output, m_report, m_crlf);
    m_report.clear();
}

} // namespace stampwright::cli
