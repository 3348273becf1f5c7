#pragma once

#include "event_run.h"
#include "job_processor.h"
#include "job_queue.h"
#include "recorded_runs.h"
#include "recorded_time_correction.h"
#include "run_services.h"
#include "undo_journal.h"

#include <QDialog>
#include <memory>

class QPlainTextEdit;

namespace stampwright {

// The modal window a run happens in: one job per timer event, so the window stays responsive
// and a person can close it part-way; the report and a progress title are refreshed at most
// about once a second.
class CResultsDlg : public QDialog {
    Q_OBJECT

public:
    CResultsDlg(RunMode mode, const RunServices& services, RefreshTiming& timing,
                QWidget* owner = nullptr);

    ReportText& Report() { return m_report; }
    JobQueue& Queue() { return m_queue; }
    // The run's undo journal, kept for as long as the window lives.
    void UseJournal(std::unique_ptr<UndoJournal> journal);
    // The window takes back a recorded run instead, one change per timer event.
    void UseTakeBack(std::unique_ptr<RunTakeBack> takeBack);
    const RunTakeBack* TakeBack() const { return m_takeBack.get(); }
    // The window renames every camera of an event instead, one file per timer event, each
    // once the run's workers have what it needs (EventRun::NextReady).
    void UseEventRun(std::unique_ptr<EventRun> run);
    const EventRun* Event() const { return m_eventRun.get(); }
    int TimerId() const { return m_timerId; }
    // Names start from the shooting times recorded in the files of `listText`, which are read
    // ahead; a timer event takes a job only once its file's time is ready, so the window
    // never waits on a file.
    void UseRecordedTimes(RecordedTimeReader* reader, std::string_view listText);
    // The run corrects the times recorded inside the files too, by `offset`, as one recorded
    // run with its renames of the files `listText` lists (call after UseJournal); a preview
    // says for each file whether renaming would.
    void UseCorrection(RecordedTimeWriter& writer, std::string_view listText, std::int32_t offset);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void StartTimer(int interval);
    void StopTimer();
    bool NextJobReady();
    void ProcessNextJob();
    std::uint32_t Total() const;
    std::size_t Waiting() const;
    void Refresh();
    void ShowReport();
    QString ProgressTitle() const;

    RunMode m_mode;
    ReportText m_report;
    int m_timerId = 0;
    std::uint32_t m_processed = 0;
    JobQueue m_queue;
    RunServices m_services;
    RefreshTiming& m_timing;
    std::unique_ptr<UndoJournal> m_journal;
    JobProcessor m_processor;
    std::unique_ptr<RunTakeBack> m_takeBack;
    std::unique_ptr<RecordedTimeCorrection> m_correction;
    std::unique_ptr<EventRun> m_eventRun;
    RecordedTimeReader* m_recordedTimes = nullptr;
    QPlainTextEdit* m_reportEdit = nullptr;
    std::size_t m_shownBytes = 0; // how much of the report the box shows
    bool m_started = false;
};

} // namespace stampwright
