/*
 * Appends the per-file lines of a run's report to a ReportText, each public function writing one
 * finished piece that ends in CR LF. Paths are wrapped in double quotes by AppendQuoted, while a
 * bare new name in some lines is not. Shared wording comes from the helpers in the unnamed
 * namespace, so the two no-shot-time lines differ only in the ending they pass, and the two time
 * lines only in the word before the time. Error lines give the number twice: as eight hex digits
 * and as the text ErrorText returns.
 */
#include "report_lines.h"

#include "error_text.h"

#include <cstdio>

namespace stampwright {
namespace {

// Adds no escaping, so a quote already inside text is copied into the report as it stands.
void AppendQuoted(ReportText& report, std::string_view text) {
    report.push_back('"');
    report.append(text);
    report.push_back('"');
}

// ", error code %08x (%s).\r\n"
void AppendErrorCode(ReportText& report, int errorNumber) {
    char code[16];
    // The number goes through unsigned, so a negative value prints as its bit pattern: 2 gives
    // 00000002, and where unsigned is 32 bits, -1 gives ffffffff. This helper closes the sentence
    // its caller began, which is why it supplies the full stop and CR LF.
    std::snprintf(code, sizeof code, "%08x", static_cast<unsigned>(errorNumber));
    report.append(", error code ");
    report.append(code);
    report.append(" (");
    report.append(ErrorText(errorNumber));
    report.append(").\r\n");
}

// rest carries the remainder of the sentence and its CR LF, so each caller chooses how the line
// ends.
void AppendNoShotTime(ReportText& report, std::string_view path, std::string_view rest) {
    report.append("REM No shooting time recorded in ");
    AppendQuoted(report, path);
    report.append(rest);
}

// how sits between the quoted path and the formatted time, giving either a line that sets the time
// "to" a value or one that sets it "back to" a value.
void AppendTimeLine(ReportText& report, std::string_view path, std::string_view how,
                    TimeValue time) {
    report.append("Set the time of ");
    AppendQuoted(report, path);
    report.append(how);
    report.append(FormatLocalTime(time));
    report.append(".\r\n");
}

} // namespace

void AppendSkippingLine(ReportText& report, std::string_view path) {
    report.append("REM Skipping ");
    AppendQuoted(report, path);
    report.append(", perhaps it doesn't exist?\r\n");
}

// Only the old path is quoted; newName follows bare and is closed by the full stop.
void AppendRenamedLine(ReportText& report, std::string_view path, std::string_view newName) {
    report.append("Renamed ");
    AppendQuoted(report, path);
    report.append(" to ");
    report.append(newName);
    report.append(".\r\n");
}

// Unlike the renamed line, both paths are quoted here, and the error code helper finishes the
// line.
void AppendFailedLine(ReportText& report, std::string_view path, std::string_view newPath,
                      int errorNumber) {
    report.append("Failed to rename ");
    AppendQuoted(report, path);
    report.append(" to ");
    AppendQuoted(report, newPath);
    AppendErrorCode(report, errorNumber);
}

// directory is written directly before newName inside the copy target's quotes with nothing
// between them, so it must end in its own separator: directory dir/ and new name b.jpg give the
// target dir/b.jpg. The doubled CR LF leaves a blank line after each file's pair of lines.
void AppendBatchLines(ReportText& report, std::string_view path, std::string_view directory,
                      std::string_view name, std::string_view newName) {
    report.append("ren ");
    AppendQuoted(report, name);
    report.push_back(' ');
    AppendQuoted(report, newName);
    report.append("\r\nREM copy ");
    AppendQuoted(report, path);
    report.append(" \"");
    report.append(directory);
    report.append(newName);
    report.append("\"\r\n\r\n");
}

void AppendNoShotTimeLine(ReportText& report, std::string_view path) {
    AppendNoShotTime(report, path, "; its modification time is used.\r\n");
}

void AppendNoShotTimeKeptLine(ReportText& report, std::string_view path) {
    AppendNoShotTime(report, path, "; its time is left as it is.\r\n");
}

void AppendTimeSetLine(ReportText& report, std::string_view path, TimeValue time) {
    AppendTimeLine(report, path, " to ", time);
}

void AppendTimeSetBackLine(ReportText& report, std::string_view path, TimeValue time) {
    AppendTimeLine(report, path, " back to ", time);
}

void AppendTimeFailedLine(ReportText& report, std::string_view path, int errorNumber) {
    report.append("Failed to set the time of ");
    AppendQuoted(report, path);
    AppendErrorCode(report, errorNumber);
}

void AppendRecordedWrittenLine(ReportText& report, std::string_view path) {
    report.append("Corrected the times recorded in ");
    AppendQuoted(report, path);
    report.append(".\r\n");
}

void AppendRecordedPutBackLine(ReportText& report, std::string_view path) {
    report.append("Put back the times recorded in ");
    AppendQuoted(report, path);
    report.append(".\r\n");
}

void AppendRecordedNotWritableLine(ReportText& report, std::string_view path,
                                   std::string_view why) {
    report.append("REM The times recorded in ");
    AppendQuoted(report, path);
    report.append(" cannot be written there (");
    report.append(why);
    report.append("); the file is left as it is.\r\n");
}

void AppendRecordedFailedLine(ReportText& report, std::string_view path, std::string_view why) {
    report.append("Could not correct the times recorded in ");
    AppendQuoted(report, path);
    report.append(": ");
    report.append(why);
    report.append("; the file is left as it is.\r\n");
}

void AppendRecordedForeseenLine(ReportText& report, std::string_view path) {
    report.append("REM Renaming also corrects the times recorded in ");
    AppendQuoted(report, path);
    report.append(".\r\n");
}

// renamed chooses the ending: true adds that the files are only renamed, while false closes the
// sentence right after the word files.
void AppendNothingToCorrectLine(ReportText& report, bool renamed) {
    report.append("REM The time change is zero: there is nothing to correct inside the files");
    report.append(renamed ? ", so they are only renamed.\r\n" : ".\r\n");
}

} // namespace stampwright
