#pragma once

#include "rename_job.h"
#include "time_stamp.h"

#include <string_view>

namespace stampwright {

// The per-file pieces of a report, byte for byte as the user sees them; each ends in CR LF.

void AppendSkippingLine(ReportText& report, std::string_view path);

void AppendRenamedLine(ReportText& report, std::string_view path, std::string_view newName);

void AppendFailedLine(ReportText& report, std::string_view path, std::string_view newPath,
                      int errorNumber);

// "ren" with the bare names, then "REM copy" with the listed path and its directory + new
// name, then an empty line.
void AppendBatchLines(ReportText& report, std::string_view path, std::string_view directory,
                      std::string_view name, std::string_view newName);

// Lines of runs that read the shooting time recorded in the files.

// Before the file's own line, when its modification time stands in for the shooting time.
void AppendNoShotTimeLine(ReportText& report, std::string_view path);
// When a --set-times run leaves the file's time as it is.
void AppendNoShotTimeKeptLine(ReportText& report, std::string_view path);
void AppendTimeSetLine(ReportText& report, std::string_view path, TimeValue time);
void AppendTimeSetBackLine(ReportText& report, std::string_view path, TimeValue time);
void AppendTimeFailedLine(ReportText& report, std::string_view path, int errorNumber);

// Lines of runs that write the times recorded inside the files.
void AppendRecordedWrittenLine(ReportText& report, std::string_view path);
void AppendRecordedPutBackLine(ReportText& report, std::string_view path);
// The file's format cannot be written safely; `why` names what it is.
void AppendRecordedNotWritableLine(ReportText& report, std::string_view path, std::string_view why);
// Writing was tried and failed; the file stays as it was.
void AppendRecordedFailedLine(ReportText& report, std::string_view path, std::string_view why);
// In a preview, for a file whose times renaming would correct too.
void AppendRecordedForeseenLine(ReportText& report, std::string_view path);
// Once, after the header, when a run asked to correct the times inside the files has no time
// change to correct them by; `renamed` when the files are renamed all the same.
void AppendNothingToCorrectLine(ReportText& report, bool renamed = true);

} // namespace stampwright
