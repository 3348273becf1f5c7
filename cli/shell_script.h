#pragma once

#include <string>
#include <string_view>

namespace stampwright::cli {

// --script sh: the renames of a run as a POSIX shell script, in place of the batch text.
// Every name is quoted whole, so that nothing in it is ever expanded or run, and nothing is
// replaced: each rename is "mv -n". What the report says about a file beyond its rename
// (that it is skipped, that it records no shooting time) becomes comments, with line breaks
// and other control bytes escaped so that no comment can end early.

std::string ScriptHead();

// `path` as one word of the shell: in single quotes, each quote written as '\''.
void AppendQuoted(std::string& out, std::string_view path);

// "mv -n -- 'FROM' 'TO'" and a line break.
void AppendMoveLine(std::string& out, std::string_view from, std::string_view to);

// Each line of `report` (ending in CR LF) as a comment.
void AppendComments(std::string& out, std::string_view report);

} // namespace stampwright::cli
