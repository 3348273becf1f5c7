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

} // namespace stampwright::cli
