/*
 * Turns one rename job into either a rename on disk or batch lines in the report. Compose looks
 * the file up, picks its time from recorded headers or its modification time, and builds the new
 * name and path into reused buffers. Rename then records the change in the journal, if there is
 * one, and renames without replacing. RenameComposed repeats only the lookup and rename for a file
 * changed since Compose, so it relies on the name and path left by the last Compose.
 */
#include "job_processor.h"

#include "new_name.h"
#include "recorded_time.h"
#include "report_lines.h"
#include "time_stamp.h"
#include "undo_journal.h"

#include <cerrno>
#include <optional>

namespace stampwright {
namespace {

// Keeps everything up to and including the last slash; a path with no slash has an empty folder.
std::string_view PosixFolder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

} // namespace

bool StaysInOwnFolder(std::string_view path, std::string_view newName, std::string_view newPath) {
    // For "/p/a.jpg" and "/p/b.jpg" both folders are "/p/", so the rename is allowed; a new name
    // holding a slash is refused even when the folders match.
    return newName.find('/') == std::string_view::npos && PosixFolder(path) == PosixFolder(newPath);
}

JobProcessor::JobProcessor(RunMode mode, FileSystem& fileSystem)
    : m_mode(mode), m_fileSystem(fileSystem) {}

JobOutcome JobProcessor::Process(const RenameJob& job, ReportText& report) {
    if (!Compose(job, report))
        return JobOutcome::Skipped;
    // Batch mode only writes lines and leaves the file untouched; otherwise the rename uses the
    // identity Compose just looked up.
    if (m_mode == RunMode::Batch) {
        AppendBatchLines(report, job.path, m_parts.directory, m_parts.name, m_newName);
        return JobOutcome::Written;
    }
    return Rename(job, m_status.identity, report);
}

bool JobProcessor::Compose(const RenameJob& job, ReportText& report) {
    m_status = m_fileSystem.Lookup(job.path);
    if (!m_status.found) {
        AppendSkippingLine(report, job.path);
        return false;
    }
    m_parts = SplitPath(job.path);
    FormatStampInto(CorrectedTime(TimeOf(job.path, m_status, report), job.offset), m_stamp);
    // AppendNewName appends, and the buffer is reused from job to job, so it must start empty.
    m_newName.clear();
    AppendNewName(m_newName, m_stamp, job.initials, m_parts);
    m_newPath.assign(m_parts.directory);
    m_newPath.append(m_newName);
    return true;
}

JobOutcome JobProcessor::RenameComposed(const RenameJob& job, ReportText& report) {
    // Looked up again so the journal records the file's identity as it is now, after its recorded
    // times were written, not as Compose saw it.
    m_status = m_fileSystem.Lookup(job.path);
    if (!m_status.found) {
        AppendSkippingLine(report, job.path);
        return JobOutcome::Skipped;
    }
    return Rename(job, m_status.identity, report);
}

JobOutcome JobProcessor::Rename(const RenameJob& job, const FileIdentity& identity,
                                ReportText& report) {
    // EINVAL stands for a new path outside the file's folder: such a file is neither recorded nor
    // renamed, and its failure line reports that error.
    int error = EINVAL;
    if (StaysInOwnFolder(job.path, m_newName, m_newPath)) {
        // The journal entry comes before the rename; a failed rename is also recorded, and a
        // journal that cannot take either entry is stopped through StopRecording.
        Record(identity, job.path, report);
        error = m_fileSystem.RenameWithoutReplacing(job.path, m_newPath);
        if (error != 0 && m_journal != nullptr && !m_journal->RecordFailure(error))
            StopRecording(m_journal, report);
    }
    if (error == 0) {
        AppendRenamedLine(report, job.path, m_newName);
        return JobOutcome::Renamed;
    }
    AppendFailedLine(report, job.path, m_newPath, error);
    return JobOutcome::Failed;
}

TimeValue JobProcessor::TimeOf(const std::string& path, const FileStatus& status,
                               ReportText& report) {
    if (m_recorded == nullptr)
        return status.modified;
    if (const std::optional<TimeValue> shot =
            RecordedInstant(*m_recorded, path, m_utcHeadersAreLocal))
        return *shot;
    AppendNoShotTimeLine(report, path);
    return status.modified;
}

void JobProcessor::Record(const FileIdentity& identity, const std::string& path,
                          ReportText& report) {
    if (m_journal != nullptr && !m_journal->Record(identity, path, m_newPath))
        StopRecording(m_journal, report);
}

} // namespace stampwright
