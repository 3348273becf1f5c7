/*
 * Builds a POSIX shell script of renames. It has a head that stops on any failed command or unset
 * variable, one mv -n line per rename with both names single-quoted, and the report's lines as #
 * comments.
 */
#include "shell_script.h"

#include "journal_text.h"

namespace stampwright::cli {
namespace {

// How the batch text marks its own comments; in the script "#" does.
constexpr std::string_view kBatchComment = "REM ";

} // namespace

std::string ScriptHead() {
    return "#!/bin/sh\n"
           "# Renames made by stampwright-cli; nothing is replaced (mv -n).\n"
           "set -eu\n";
}

void AppendQuoted(std::string& out, std::string_view path) {
    out.push_back('\'');
    for (const char c : path) {
        // The quote is closed, an escaped quote is written, and the quote is reopened, so it's
        // becomes 'it'\''s'.
        if (c == '\'')
            out.append("'\\''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
}

void AppendMoveLine(std::string& out, std::string_view from, std::string_view to) {
    out.append("mv -n -- ");
    AppendQuoted(out, from);
    out.push_back(' ');
    AppendQuoted(out, to);
    out.push_back('\n');
}

void AppendComments(std::string& out, std::string_view report) {
    for (std::size_t start = 0; start < report.size();) {
        std::size_t end = report.find("\r\n", start);
        if (end == std::string_view::npos)
            end = report.size();
        std::string_view line = report.substr(start, end - start);
        // A line already marked as a batch comment loses that mark, so it is not written as "# REM
        // ...".
        if (line.starts_with(kBatchComment))
            line.remove_prefix(kBatchComment.size());
        out.append("# ");
        AppendEscaped(out, line);
        out.push_back('\n');
        // Skips the CR LF. A report ending in CR LF stops with start equal to its size, so it
        // gives no empty trailing comment.
        start = end + 2;
    }
}

} // namespace stampwright::cli
