#pragma once

#include <cstdio>
#include <string>

namespace stampwright::cli {

// Writes report text, whose lines end in CR LF as the results window shows them, with plain
// LF line ends as Unix tools expect, or byte for byte when `crlf`. A CR that does not stand
// before a LF belongs to a name and is kept. The line ends are dropped from `text` itself,
// which a report of a hundred thousand files would otherwise copy. False when not
// everything could be written.
bool WriteReport(std::FILE* output, std::string& text, bool crlf);

// Writes a report as it grows, keeping at most one block of it in memory, so that memory
// stays flat however many files a run has.
class ReportWriter {
public:
    ReportWriter(std::FILE* output, bool crlf) : m_output(output), m_crlf(crlf) {}

    std::string& Report() { return m_report; }
    void FlushIfFull();
    // False when the report could not be written in full.
    bool Finish();

private:
    void Flush();

    std::FILE* m_output;
    bool m_crlf;
    std::string m_report;
};

} // namespace stampwright::cli
