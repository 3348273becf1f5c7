/*
 * Runs one job through lookup, the recorded shooting time, offset correction, journal and setting
 * the modification time, then writes the outcome to the report. A missing file or a file with no
 * recorded time ends early, each with its own report line, and nothing is changed or journaled.
 */
#include "time_setter.h"

#include "report_lines.h"
#include "undo_journal.h"

namespace stampwright {

TimeSetter::TimeSetter(FileSystem& fileSystem, RecordedTimeReader& reader, bool utcHeadersAreLocal)
    : m_fileSystem(fileSystem), m_reader(reader), m_utcHeadersAreLocal(utcHeadersAreLocal) {}

TimeOutcome TimeSetter::Process(const RenameJob& job, ReportText& report) {
    const FileStatus status = m_fileSystem.Lookup(job.path);
    if (!status.found) {
        AppendSkippingLine(report, job.path);
        return TimeOutcome::Skipped;
    }
    const std::optional<TimeValue> shot = RecordedInstant(m_reader, job.path, m_utcHeadersAreLocal);
    if (!shot) {
        AppendNoShotTimeKeptLine(report, job.path);
        return TimeOutcome::NothingRecorded;
    }
    const TimeValue time = CorrectedTime(*shot, job.offset);
    // The change is recorded before the time is set. If recording fails, StopRecording clears
    // m_journal, and this job and every later one go on unrecorded.
    if (m_journal != nullptr && !m_journal->RecordTime(status.identity, job.path, time))
        StopRecording(m_journal, report);
    const int error = m_fileSystem.SetModificationTime(job.path, time, 0);
    if (error != 0 && m_journal != nullptr && !m_journal->RecordFailure(error))
        StopRecording(m_journal, report);
    if (error != 0) {
        AppendTimeFailedLine(report, job.path, error);
        return TimeOutcome::Failed;
    }
    AppendTimeSetLine(report, job.path, time);
    return TimeOutcome::Set;
}

} // namespace stampwright
