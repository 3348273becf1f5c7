#pragma once

namespace stampwright::reliability {

// The command line's rows for paths given as arguments, as NUL-separated standard input and
// as a shell script: names that a list, a shell or a careless script would take apart.
void ReportPathFaults();

} // namespace stampwright::reliability
