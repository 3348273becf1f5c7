#pragma once

#include "file_system.h"
#include "recorded_time_writer.h"
#include "time_stamp.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// The text of an undo journal: a first line naming the format, a line for the run, then one
// line per change written before the change is made, followed by a line when the change
// failed (in a run of several cameras, a line naming each camera before its changes), and, once
// changes were taken back, one line naming each of them by its line number. (Journals of earlier
// versions end in one line saying the whole run was taken back.) Fields are separated by tabs; in
// paths a backslash, a tab, a line break and the other control bytes are escaped, and every other
// byte stands as it is, so any name round-trips and the journal stays readable.

// Recorded times written inside a file (which keeps its path): what the file is once written,
// and the bytes that changed, old and new, so that taking it back restores every byte.
struct RecordedWrite {
    FileIdentity after;
    std::vector<BytePatch> patches;
};

// A rename, a new modification time given to a file, or recorded times written inside it.
struct JournalChange {
    FileIdentity identity; // of the file, as it was found before the change
    std::string oldPath;   // absolute
    std::string newPath;   // absolute, in the same folder as oldPath; for a time, oldPath
    std::optional<TimeValue> newModified;                // the time given, for a time change
    std::optional<RecordedWrite> written = std::nullopt; // for recorded times written
    std::size_t line = 0;                                // its line in the journal, which names it
    bool failed = false;                                 // the change was tried and not made
    // A change in place (a movie's fields) that was seen through to its end; one without
    // this mark may have been cut by a kill part-way, before the file got its time back.
    bool made = false;
    bool takenBack = false;
    // In a run of several cameras, which of `JournalContents::cameras` made the file.
    std::optional<std::size_t> camera = std::nullopt;
};

struct JournalContents {
    bool valid = false; // the first two lines name the format and the run
    TimeValue started = 0;
    std::string runFolder;
    std::vector<JournalChange> changes;
    // The cameras of a run that renamed several cameras' files, each named on a line before
    // the changes of its files; empty for a run of one camera.
    std::vector<std::string> cameras;
    std::size_t completeBytes = 0; // up to the end of the last whole line
    // One line each for what was left out: damaged lines and refused changes.
    std::vector<std::string> problems;
};

std::string JournalHead(TimeValue started, std::string_view runFolder);
void AppendChangeLine(std::string& out, const FileIdentity& identity, std::string_view oldPath,
                      std::string_view newPath);
void AppendTimeChangeLine(std::string& out, const FileIdentity& identity, std::string_view path,
                          TimeValue newModified);
void AppendCameraLine(std::string& out, std::string_view camera);
void AppendWriteLine(std::string& out, const FileIdentity& identity, std::string_view path,
                     const RecordedWrite& write);
std::string FailedLine(int errorNumber);
std::string MadeLine();
void AppendTakenBackLine(std::string& out, std::size_t changeLine);

// Never fails: what cannot be read is named in `problems`. A last line without its line
// break was cut by a kill while it was written; its change was never made, so it is dropped.
JournalContents ParseJournal(std::string_view text);

void AppendEscaped(std::string& out, std::string_view bytes);
bool Unescape(std::string_view text, std::string& out);

} // namespace stampwright
