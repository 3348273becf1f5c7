/*
 * Runs an event's cameras file by file as one journaled run. The constructor announces every file
 * to the reader and the correction. Step then walks the cameras in order. Before each camera's
 * first file, StartCamera writes its header, opens the journal once and sets the job's initials
 * and time change. The same journal is shared by the processor and the correction.
 */
#include "event_run.h"

#include "corrected_jobs.h"
#include "results_header.h"
#include "time_change.h"

#include <utility>

namespace stampwright {

EventRun::EventRun(std::vector<EventCameraRun> cameras, const EventRunServices& services)
    : m_cameras(std::move(cameras)), m_services(services),
      m_processor(RunMode::RenameNow, m_services.fileSystem) {
    m_processor.UseRecordedTimes(m_services.recordedTimes, m_services.utcHeadersAreLocal);
    if (m_services.timeWriter != nullptr)
        m_correction.emplace(m_services.fileSystem, *m_services.timeWriter,
                             m_services.recordedTimes);
    // Every path is announced before the first step, which NextReady later polls for. Only cameras
    // with a nonzero change are announced for correction, matching the offset test in Step.
    for (const EventCameraRun& camera : m_cameras) {
        m_total += camera.files.size();
        for (const std::string& path : camera.files) {
            if (m_services.recordedTimes != nullptr)
                m_services.recordedTimes->WillRead(path);
            if (m_correction && camera.timeChange != 0)
                m_correction->WillCorrect(path, camera.timeChange);
        }
    }
}

const std::string& EventRun::NextPath() const {
    std::size_t camera = m_camera;
    std::size_t file = m_file;
    // This skips cameras that have no files left, or none at all. It relies on the run not being
    // finished, or it would index past the last camera.
    while (file == m_cameras[camera].files.size()) {
        ++camera;
        file = 0;
    }
    return m_cameras[camera].files[file];
}

bool EventRun::NextReady() {
    return JobReady(m_services.recordedTimes, m_correction ? &*m_correction : nullptr, NextPath());
}

void EventRun::Step(ReportText& report) {
    if (Finished())
        return;
    // The same skip as NextPath, but it advances the run's state. A camera with no files never
    // reaches m_file == 0 with a file to take, so it gets no StartCamera and no part of the
    // report.
    while (m_file == m_cameras[m_camera].files.size()) {
        ++m_camera;
        m_file = 0;
    }
    // StartCamera sets m_job.offset, so the correct test below sees the current camera's change.
    if (m_file == 0)
        StartCamera(report);
    const EventCameraRun& camera = m_cameras[m_camera];
    m_job.path = camera.files[m_file++];
    // A camera on the reference's time (the reference itself, most often) has nothing to
    // correct inside its files.
    const bool correct = m_correction && m_job.offset != 0;
    const bool done = correct ? CorrectJob(*m_correction, &m_processor, m_job, report)
                              : m_processor.Process(m_job, report) == JobOutcome::Renamed;
    // The conditional selects which counter to increment.
    ++(done ? m_outcome.renamed : m_outcome.notDone);
    ++m_done;
}

// The camera's opening lines; the journal is opened after the first camera's identification
// lines, where a run of its own says that it cannot be undone.
void EventRun::StartCamera(ReportText& report) {
    const EventCameraRun& camera = m_cameras[m_camera];
    AppendResultsHeader(report, RunMode::RenameNow, m_services.now);
    // The journal is opened only for the first camera, after its header lines. Later cameras reuse
    // it.
    if (!m_journalOpened) {
        m_journal = OpenRunJournal(m_services.journalFolder, m_services.now, report);
        m_journalOpened = true;
        UseJournal(m_journal.get());
        if (m_journal)
            m_outcome.removedWithChangesLeft = m_journal->RemovedWithChangesLeft();
    }
    if (UndoJournal* journal = m_processor.Journal();
        journal != nullptr && !journal->RecordCamera(camera.name)) {
        StopRecording(journal, report);
        UseJournal(nullptr);
    }
    AppendCameraLines(report, camera);
    m_job.initials = camera.initials;
    m_job.offset = camera.timeChange;
}

void EventRun::UseJournal(UndoJournal* journal) {
    // The processor and the correction must share one journal so that a single take-back undoes
    // both renames and rewrites.
    m_processor.UseJournal(journal);
    if (m_correction)
        m_correction->UseJournal(journal);
}

EventOutcome RunEvent(std::vector<EventCameraRun> cameras, const EventRunServices& services,
                      ReportText& report, const std::function<void(ReportText&)>& afterEachFile) {
    EventRun run(std::move(cameras), services);
    while (!run.Finished()) {
        run.Step(report);
        if (afterEachFile)
            afterEachFile(report);
    }
    return run.Outcome();
}

void AppendCameraLines(ReportText& report, const EventCameraRun& camera) {
    report.append("REM Camera: ");
    report.append(camera.name);
    report.append(", time change ");
    report.append(FormatShift(camera.timeChange));
    report.append(", initials ");
    report.append(camera.initials);
    // The second CRLF ends the empty line that separates the camera lines from its files' lines.
    report.append("\r\n\r\n");
}

} // namespace stampwright
