#pragma once

#include "file_system.h"
#include "path_parts.h"
#include "rename_job.h"

#include <string>

namespace stampwright {

class RecordedTimeReader;
class UndoJournal;

enum class JobOutcome { Skipped, Renamed, Failed, Written };

// Processes jobs one at a time: looks the file up, composes its new name, then renames it or
// writes its batch lines, appending exactly one piece to the report per job.
class JobProcessor {
public:
    JobProcessor(RunMode mode, FileSystem& fileSystem);

    JobOutcome Process(const RenameJob& job, ReportText& report);

    // The first half of Process: looks the file up and composes its new name, appending only
    // the lines that come before a file's own (a skipping line, or that its modification time
    // stands in for its shooting time). False when the file is not there. The new path is
    // then the file's directory as listed plus its new name.
    bool Compose(const RenameJob& job, ReportText& report);
    // The second half for a file changed in between (its recorded times written): renames
    // the file composed last to its new name, recording it as it is now.
    JobOutcome RenameComposed(const RenameJob& job, ReportText& report);
    const std::string& NewName() const { return m_newName; }
    const std::string& NewPath() const { return m_newPath; }

    // Every rename is recorded here before it is made. When recording fails the report says
    // so once and the run goes on unrecorded. Null (the default) records nothing.
    void UseJournal(UndoJournal* journal) { m_journal = journal; }
    // The journal changes are recorded in; null once recording stopped.
    UndoJournal* Journal() const { return m_journal; }

    // Names start from the shooting time the file records instead of its modification time;
    // a file that records none keeps its modification time, which the report says first.
    void UseRecordedTimes(RecordedTimeReader* reader, bool utcHeadersAreLocal) {
        m_recorded = reader;
        m_utcHeadersAreLocal = utcHeadersAreLocal;
    }

private:
    JobOutcome Rename(const RenameJob& job, const FileIdentity& identity, ReportText& report);
    void Record(const FileIdentity& identity, const std::string& path, ReportText& report);
    TimeValue TimeOf(const std::string& path, const FileStatus& status, ReportText& report);

    RunMode m_mode;
    FileSystem& m_fileSystem;
    UndoJournal* m_journal = nullptr;
    RecordedTimeReader* m_recorded = nullptr;
    bool m_utcHeadersAreLocal = false;
    FileStatus m_status;
    PathParts m_parts; // views into the path of the job being processed
    // Reused from job to job so that the per-file path allocates nothing once warmed up.
    std::string m_stamp;
    std::string m_newName;
    std::string m_newPath;
};

// On POSIX "/" separates folders, so a new path may only differ from the old one after the
// old path's last "/": otherwise the rename would move the file into another folder.
bool StaysInOwnFolder(std::string_view path, std::string_view newName, std::string_view newPath);

} // namespace stampwright
