/*
 * Runs a batch of jobs inside a modal window driven by a Qt timer. Each tick does at most one job,
 * writing into a UTF-8 report that is copied into the text box at most about once a second. Ticks
 * are fed by the first source that is set, in this order: a take-back, an event run, or the job
 * queue. Queue jobs are held back until the shooting times read ahead for them are ready, and they
 * may be combined with a recorded-time correction. The timer starts on the first show.
 * RefreshTiming is held by reference, so the refresh limit and a pending refresh carry across
 * windows given the same one.
 */
#include "results_dlg.h"

#include "about_box.h"
#include "cancel_keys.h"
#include "corrected_jobs.h"
#include "dialog_units.h"
#include "list_cutting.h"
#include "placement.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace stampwright {
namespace {

constexpr int kWorkingInterval = 1;     // ms: one job per event
// Once no job waits, the timer slows to once a second, which is still enough to catch the final
// pending refresh.
constexpr int kDrainingInterval = 1000; // ms: only the final refresh is left to do
// Milliseconds of tickCount; a refresh needs more than this since the last one.
constexpr std::uint32_t kRefreshEvery = 1000;

} // namespace

CResultsDlg::CResultsDlg(RunMode mode, const RunServices& services, RefreshTiming& timing,
                         QWidget* owner)
    : QDialog(owner), m_mode(mode), m_services(services), m_timing(timing),
      m_processor(mode, *services.fileSystem) {
    setWindowTitle(QStringLiteral("Results as a Batch File"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const DialogBaseUnits base = SetUpFixedDialog(*this, 355, 243);

    m_reportEdit = new QPlainTextEdit(this);
    m_reportEdit->setObjectName(QStringLiteral("reportEdit"));
    // The box has no label; it is named by the window's first caption.
    m_reportEdit->setAccessibleName(windowTitle());
    m_reportEdit->setGeometry(DluRect(base, 7, 7, 341, 229));
    m_reportEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_reportEdit->setTabChangesFocus(true);
    // A report of many thousand lines would otherwise be held a second time for undo.
    m_reportEdit->setUndoRedoEnabled(false);
    // Lets eventFilter turn the key combination that IsCtrlBreak accepts into a cancel while the
    // box has focus.
    m_reportEdit->installEventFilter(this);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowAboutBox(this); });
}

void CResultsDlg::UseJournal(std::unique_ptr<UndoJournal> journal) {
    m_journal = std::move(journal);
    // The processor gets a plain pointer; the window owns the journal for its whole life.
    m_processor.UseJournal(m_journal.get());
}

void CResultsDlg::UseTakeBack(std::unique_ptr<RunTakeBack> takeBack) {
    m_takeBack = std::move(takeBack);
}

void CResultsDlg::UseEventRun(std::unique_ptr<EventRun> run) {
    m_eventRun = std::move(run);
}

void CResultsDlg::UseRecordedTimes(RecordedTimeReader* reader, std::string_view listText) {
    m_recordedTimes = reader;
    m_processor.UseRecordedTimes(reader, false);
    // Every list entry is announced to the reader up front, before the first tick asks for one.
    ForEachListEntry(listText, [reader](std::string_view path) { reader->WillRead(path); });
}

// Photos are checked back through the run's reader, the isolated one of the program.
void CResultsDlg::UseCorrection(RecordedTimeWriter& writer, std::string_view listText,
                                std::int32_t offset) {
    m_correction = std::make_unique<RecordedTimeCorrection>(*m_services.fileSystem, writer,
                                                            m_services.recordedTimes);
    // Before UseJournal has been called this passes null.
    m_correction->UseJournal(m_journal.get());
    // A batch preview registers no files for correction; only a real rename does.
    if (m_mode == RunMode::RenameNow)
        ForEachListEntry(listText, [this, offset](std::string_view path) {
            m_correction->WillCorrect(path, offset);
        });
}

void CResultsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts the run; a later show must not restart the timer.
    if (m_started)
        return;
    m_started = true;
    CentreWindow(*this);
    // Shows what the report already holds, such as a take-back heading, before the first job runs.
    ShowReport();
    m_reportEdit->selectAll();
    m_reportEdit->setFocus();
    StartTimer(kWorkingInterval);
}

void CResultsDlg::timerEvent(QTimerEvent* event) {
    // Any other timer, or an event arriving after StopTimer, goes to the base class.
    if (m_timerId == 0 || event->timerId() != m_timerId) {
        QDialog::timerEvent(event);
        return;
    }
    // When the next job is not ready the tick does no work, and the next tick tries again.
    if (Waiting() > 0 && NextJobReady()) {
        ProcessNextJob();
        if (Waiting() == 0)
            StartTimer(kDrainingInterval);
        m_timing.pending = true;
    } else if (!m_timing.pending) {
        return;
    }
    const std::uint32_t now = m_services.tickCount();
    // Unsigned subtraction survives the tick counter wrapping: with now at 5 and last at
    // 4294967290 the difference is 11. A difference of 1000 is still too soon; 1001 refreshes.
    if (static_cast<std::uint32_t>(now - m_timing.lastRefresh) <= kRefreshEvery)
        return;
    Refresh();
    m_timing.lastRefresh = now;
    m_timing.pending = false;
}

void CResultsDlg::closeEvent(QCloseEvent* event) {
    StopTimer();
    QDialog::closeEvent(event);
}

void CResultsDlg::done(int result) {
    // Whichever way the window ends, no job may be processed after it.
    StopTimer();
    QDialog::done(result);
}

bool CResultsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_reportEdit && event->type() == QEvent::KeyPress &&
        IsCtrlBreak(static_cast<const QKeyEvent&>(*event))) {
        // reject() ends in done(), which stops the timer.
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CResultsDlg::StartTimer(int interval) {
    // Stopping first keeps a single timer, so changing the interval never leaves two firing.
    StopTimer();
    m_timerId = startTimer(interval, Qt::PreciseTimer);
}

void CResultsDlg::StopTimer() {
    // A zero id means no timer, which is also what startTimer returns when it fails.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

// The window waits for no worker: a job whose shooting time or rewritten head has not come
// yet waits for a later tick, and the window answers its user meanwhile.
bool CResultsDlg::NextJobReady() {
    // A take-back step waits on no worker, so it is always ready.
    if (m_takeBack != nullptr)
        return true;
    if (m_eventRun != nullptr)
        return m_eventRun->NextReady();
    // Queue jobs are gated on the head path, with the reader and correction passed as they are, or
    // null when never set.
    return JobReady(m_recordedTimes, m_correction.get(), m_queue.Head().path);
}

void CResultsDlg::ProcessNextJob() {
    if (m_takeBack != nullptr)
        m_takeBack->Step(*m_services.fileSystem, m_report);
    else if (m_eventRun != nullptr)
        m_eventRun->Step(m_report);
    else if (m_correction == nullptr)
        m_processor.Process(TakeJob(m_queue), m_report);
    else if (m_mode == RunMode::Batch)
        PreviewCorrectedJob(*m_correction, m_processor, TakeJob(m_queue), m_report);
    else
        CorrectJob(*m_correction, &m_processor, TakeJob(m_queue), m_report);
    // Counts every step, whatever its source, for the progress title.
    ++m_processed;
}

std::uint32_t CResultsDlg::Total() const {
    if (m_eventRun != nullptr)
        return static_cast<std::uint32_t>(m_eventRun->Total());
    return m_takeBack != nullptr ? static_cast<std::uint32_t>(m_takeBack->Total())
                                 : m_queue.Total();
}

std::size_t CResultsDlg::Waiting() const {
    if (m_eventRun != nullptr)
        return m_eventRun->Total() - m_eventRun->Done();
    // What is left: total minus steps done for a take-back or event run, otherwise the queue's
    // remaining count.
    return m_takeBack != nullptr ? m_takeBack->Total() - m_takeBack->Tried() : m_queue.Count();
}

void CResultsDlg::Refresh() {
    ShowReport();
    QTextCursor cursor = m_reportEdit->textCursor();
    // While work remains, the view follows the end of the report; once done, it returns to the top
    // left.
    if (Waiting() > 0) {
        cursor.movePosition(QTextCursor::End);
        m_reportEdit->setTextCursor(cursor);
        m_reportEdit->ensureCursorVisible();
    } else {
        cursor.movePosition(QTextCursor::Start);
        m_reportEdit->setTextCursor(cursor);
        m_reportEdit->verticalScrollBar()->setValue(0);
        m_reportEdit->horizontalScrollBar()->setValue(0);
    }
    setWindowTitle(ProgressTitle());
}

// Replacing the whole text would cost more with every refresh of a long run, so an unedited
// box only gets what is new; the box then shows the same text either way.
void CResultsDlg::ShowReport() {
    QTextDocument* document = m_reportEdit->document();
    // Appending is right only while the box holds exactly the first m_shownBytes; a user edit sets
    // the modified flag and forces a full replace, which discards the edit.
    if (m_shownBytes > 0 && !document->isModified()) {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertFragment(QTextDocumentFragment::fromPlainText(
            QString::fromUtf8(m_report.data() + m_shownBytes,
                              static_cast<qsizetype>(m_report.size() - m_shownBytes))));
    } else {
        // On the first show, or after an edit, the whole report replaces the text.
        m_reportEdit->setPlainText(QString::fromUtf8(m_report.data(), m_report.size()));
    }
    // Cleared so that only edits made after this point count as modified at the next refresh.
    document->setModified(false);
    m_shownBytes = m_report.size();
}

QString CResultsDlg::ProgressTitle() const {
    const std::uint32_t total = Total();
    const char* word = m_takeBack != nullptr      ? "Changes Taken Back"
                       : m_mode == RunMode::Batch ? "Batch Commands Created"
                                                  : "Files Renamed";
    // Inside this branch total is above zero, so the division is defined; 64-bit maths keeps the
    // product from overflowing. For example, 3 of 7 gives 300 / 7 = 42%.
    if (m_processed < total) {
        const auto percent = static_cast<unsigned>(std::uint64_t{m_processed} * 100 / total);
        return QString::asprintf("%u %s of %u; %u%% complete.", m_processed, word, total, percent);
    }
    // Also reached by an empty run, which reads "All 0 Files Renamed!".
    return QString::asprintf("All %u %s!", m_processed, word);
}

} // namespace stampwright
