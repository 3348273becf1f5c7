#pragma once

#include "file_system.h"
#include "job_processor.h"
#include "recorded_runs.h"
#include "recorded_time.h"
#include "recorded_time_correction.h"
#include "recorded_time_writer.h"
#include "rename_job.h"
#include "time_stamp.h"
#include "undo_journal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// One camera's part of an event's run: its files, renamed with its time change and initials.
struct EventCameraRun {
    std::string name; // as the report names it: "Ben (SONY ILCE-7M3)"
    std::vector<std::string> files;
    std::int32_t timeChange = 0; // seconds, in the --shift sense
    std::string initials;
};

// What an event's run reaches outside itself.
struct EventRunServices {
    FileSystem& fileSystem;
    // The shooting times the names start from; a file that records none keeps its
    // modification time, and the report says so. Null: every file's modification time.
    RecordedTimeReader* recordedTimes = nullptr;
    bool utcHeadersAreLocal = false;
    std::string journalFolder;
    TimeValue now = 0; // for the report headers and the journal
    // Corrects the times recorded inside each file by its camera's time change too, each
    // photo checked back through `recordedTimes`; null: renames only.
    RecordedTimeWriter* timeWriter = nullptr;
};

struct EventOutcome {
    std::size_t renamed = 0; // and corrected inside, where that was asked
    std::size_t notDone = 0; // skipped or failed
    // Runs whose journals were removed to make room for this one while they still had changes
    // left to take back; the user should hear of each once.
    std::vector<RunSummary> removedWithChangesLeft;
};

// Renames every camera's files at once, as one recorded run that one take-back undoes whole:
// each camera's part of the report starts with the identification lines a run of its own
// would have, then "REM Camera: NAME, time change -0:04:02, initials BB" and an empty line,
// then its files' lines. One file at a time, so that a window can keep answering between any
// two; every change is recorded before it is made, so a run stopped part-way can be taken
// back like any other. A camera without files has no part.
class EventRun {
public:
    EventRun(std::vector<EventCameraRun> cameras, const EventRunServices& services);

    std::size_t Total() const { return m_total; }
    std::size_t Done() const { return m_done; }
    bool Finished() const { return m_done == m_total; }
    // The file the next step renames, for a caller that waits until its shooting time is
    // read; only while not finished.
    const std::string& NextPath() const;
    // Whether the next step can be taken without waiting for a worker: the next file's
    // shooting time is read and, where its recorded times are corrected, its head rewritten.
    // Never waits; only while not finished.
    bool NextReady();
    // Renames the next file; the report gets its lines, and before a camera's first file that
    // camera's opening lines.
    void Step(ReportText& report);
    const EventOutcome& Outcome() const { return m_outcome; }
    // Null when the run is not recorded (the report says why).
    const UndoJournal* Journal() const { return m_journal.get(); }

private:
    void StartCamera(ReportText& report);
    void UseJournal(UndoJournal* journal);

    std::vector<EventCameraRun> m_cameras;
    EventRunServices m_services;
    JobProcessor m_processor;
    std::unique_ptr<UndoJournal> m_journal;
    std::optional<RecordedTimeCorrection> m_correction;
    bool m_journalOpened = false;
    std::size_t m_total = 0;
    std::size_t m_done = 0;
    std::size_t m_camera = 0; // the camera of the next file
    std::size_t m_file = 0;   // the next file among its camera's
    RenameJob m_job;
    EventOutcome m_outcome;
};

// The whole run at once; `afterEachFile` (if given) is called with the report after each file,
// so that a caller can write it out as it grows and show progress.
EventOutcome RunEvent(std::vector<EventCameraRun> cameras, const EventRunServices& services,
                      ReportText& report,
                      const std::function<void(ReportText&)>& afterEachFile = {});

// "REM Camera: Ben (SONY ILCE-7M3), time change -0:04:02, initials BB" and an empty line.
void AppendCameraLines(ReportText& report, const EventCameraRun& camera);

} // namespace stampwright
