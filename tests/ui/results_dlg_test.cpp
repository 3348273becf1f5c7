/*
 * Tests the results window on its own, with fake clocks and timer events fired by hand, checking
 * when its title and report box refresh. Jobs are queued with AddJob, mostly for files in a folder
 * that does not exist, and each FireTimer call delivers one event to the window's timer, which in
 * these cases handles one job. The clock is moved between calls to cross or stay short of the
 * one-second refresh gap. A RefreshTiming value passed to each dialog keeps the time of the last
 * refresh and whether one is pending, so it carries over between windows.
 */
#include "file_fixture.h"
#include "results_dlg.h"
#include "results_header.h"
#include "ui_test_support.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>

using namespace stampwright;
using stampwright::testing::FakeClocks;
using stampwright::testing::FireTimer;
using stampwright::testing::kX11Break;
using stampwright::testing::PressKey;
using stampwright::testing::TempDir;
using stampwright::testing::WriteFile;

namespace {

QString BoxText(CResultsDlg& dialog) {
    return dialog.findChild<QPlainTextEdit*>(QStringLiteral("reportEdit"))->toPlainText();
}

// The report may hold \r\n line ends while the box shows \n, so the two are compared after this
// conversion.
QString ReportAsShown(const ReportText& report) {
    return QString::fromUtf8(report.data(), report.size())
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The default folder does not exist, so queued jobs cannot touch real files.
void Queue(CResultsDlg& dialog, int count, const std::string& folder = "/nonexistent") {
    for (int i = 0; i < count; ++i)
        AddJob(dialog.Queue(), folder + "/IMG_" + std::to_string(i) + ".JPG", "MV", 0);
}

// Fires timer events until the window's timer interval says the queue ran dry.
void FireJobs(CResultsDlg& dialog, int count) {
    for (int i = 0; i < count; ++i)
        FireTimer(dialog, dialog.TimerId());
}

} // namespace

class ResultsDlgTest : public QObject {
    Q_OBJECT

private slots:
    // mode is a RunMode as int: 1 titles "Files Renamed" and 0 "Batch Commands Created".
    // Percentages are rounded down: 2 of 3 is 66.7 %, shown as 66 %; 199 of 200 is 99.5 %, shown
    // as 99 %.
    void progressTitlesRoundDown_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("processed");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("title");
        QTest::newRow("2 of 3") << 1 << 2 << 3 << "2 Files Renamed of 3; 66% complete.";
        QTest::newRow("1 of 3") << 0 << 1 << 3 << "1 Batch Commands Created of 3; 33% complete.";
        QTest::newRow("3 of 10") << 1 << 3 << 10 << "3 Files Renamed of 10; 30% complete.";
        QTest::newRow("199 of 200")
            << 0 << 199 << 200 << "199 Batch Commands Created of 200; 99% complete.";
    }

    void progressTitlesRoundDown() {
        QFETCH(int, mode);
        QFETCH(int, processed);
        QFETCH(int, total);
        QFETCH(QString, title);
        FakeClocks clocks;
        RefreshTiming timing;
        CResultsDlg dialog(RunMode(mode), clocks.Services(), timing);
        Queue(dialog, total);
        dialog.show();
        // processed - 1 jobs run with the clock standing still; the last one runs 1001 ms later,
        // so the refresh happens exactly at `processed`. For 1 of 3 the first call fires nothing.
        FireJobs(dialog, processed - 1);
        clocks.Advance(1001);
        FireJobs(dialog, 1);
        QCOMPARE(dialog.windowTitle(), title);
    }

    void refreshesAtMostOnceASecond() {
        FakeClocks clocks;
        // Last refresh at 100000 with none pending, so the first job, at clock time 100000, must
        // not refresh.
        RefreshTiming timing{100000, false};
        CResultsDlg dialog(RunMode::RenameNow, clocks.Services(), timing);
        Queue(dialog, 5);
        dialog.show();
        FireJobs(dialog, 1);
        // The starting caption stays "Results as a Batch File" even in RenameNow mode.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Results as a Batch File"));
        clocks.Advance(1000);
        FireJobs(dialog, 1);
        // 1000 ms after the last refresh is still not enough.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Results as a Batch File"));
        clocks.Advance(1);
        FireJobs(dialog, 1);
        // At 1001 ms the third job refreshes: 3 of 5 is 60 %, and lastRefresh moves to 101001.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("3 Files Renamed of 5; 60% complete."));
        QCOMPARE(timing.lastRefresh, 101001u);
        QVERIFY(!timing.pending);
    }

    // All 60 jobs run at one clock time, so only the first refreshes: 1 of 60 is 1.67 %, shown as
    // 1 %, and the finish is left pending.
    void finalRefreshComesOnTheSlowTimerAndShowsTheReportFromTheTop() {
        FakeClocks clocks;
        RefreshTiming timing;
        CResultsDlg dialog(RunMode::Batch, clocks.Services(), timing);
        // A header gives the report text to compare with the box.
        AppendResultsHeader(dialog.Report(), RunMode::Batch, 0);
        Queue(dialog, 60);
        dialog.show();
        FireJobs(dialog, 60);
        QCOMPARE(dialog.windowTitle(),
                 QStringLiteral("1 Batch Commands Created of 60; 1% complete."));
        QVERIFY(timing.pending);
        clocks.Advance(1001);
        // The next event after the gap shows the final title and the whole report, with cursor and
        // scroll bar at the top.
        FireTimer(dialog, dialog.TimerId());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("All 60 Batch Commands Created!"));
        QCOMPARE(BoxText(dialog), ReportAsShown(dialog.Report()));
        auto* box = dialog.findChild<QPlainTextEdit*>();
        QCOMPARE(box->textCursor().position(), 0);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
        QVERIFY(!timing.pending);

        // Later events change nothing once the run is finished.
        clocks.Advance(5000);
        FireTimer(dialog, dialog.TimerId());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("All 60 Batch Commands Created!"));
    }

    // A fresh RefreshTiming lets the very first job refresh at once; with one job that refresh
    // already shows the final title.
    void firstRefreshOfTheProgramsLifeComesWithTheFirstJob() {
        FakeClocks clocks;
        RefreshTiming timing;
        CResultsDlg dialog(RunMode::RenameNow, clocks.Services(), timing);
        Queue(dialog, 1);
        dialog.show();
        FireJobs(dialog, 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("All 1 Files Renamed!"));
    }

    // Each inner scope destroys its dialog, so only timing carries over to the next window.
    void emptyRunKeepsItsCaptionUnlessAnEarlierRunLeftARefreshPending() {
        FakeClocks clocks;
        RefreshTiming timing{100000, false};
        {
            CResultsDlg empty(RunMode::Batch, clocks.Services(), timing);
            empty.show();
            clocks.Advance(5000);
            // With no jobs, timer events leave the caption as it was.
            FireJobs(empty, 3);
            QCOMPARE(empty.windowTitle(), QStringLiteral("Results as a Batch File"));
        }
        {
            CResultsDlg interrupted(RunMode::Batch, clocks.Services(), timing);
            Queue(interrupted, 3);
            interrupted.show();
            FireJobs(interrupted, 2); // the first refreshes, the second is left pending
            interrupted.close();
        }
        QVERIFY(timing.pending);
        // An empty run after a pending refresh: the first event falls inside the gap since the
        // last refresh, the one after 1001 ms shows "All 0 Files Renamed!".
        CResultsDlg empty(RunMode::RenameNow, clocks.Services(), timing);
        empty.show();
        FireJobs(empty, 1);
        QCOMPARE(empty.windowTitle(), QStringLiteral("Results as a Batch File"));
        clocks.Advance(1001);
        FireJobs(empty, 1);
        QCOMPARE(empty.windowTitle(), QStringLiteral("All 0 Files Renamed!"));
    }

    void closingStopsTheRunAndLaterTimerEventsDoNothing() {
        TempDir dir;
        for (int i = 0; i < 4; ++i)
            WriteFile(dir / ("IMG_" + std::to_string(i) + ".JPG"), "x", 1215876482);
        FakeClocks clocks;
        RefreshTiming timing;
        CResultsDlg dialog(RunMode::RenameNow, clocks.Services(), timing);
        Queue(dialog, 4, dir.Path().string());
        dialog.show();
        // Kept so a stale timer event can be sent after the window has stopped its timer.
        const int timer = dialog.TimerId();
        FireJobs(dialog, 2);
        dialog.close();
        QCOMPARE(dialog.TimerId(), 0);
        // The stale event must not run a job: two jobs stay queued and two files keep their IMG_
        // names.
        FireTimer(dialog, timer);
        QCOMPARE(dialog.Queue().Count(), 2u);
        const std::vector<std::string> names = dir.Names();
        QCOMPARE(std::count_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.rfind("IMG_", 0) == 0; }),
                 2);
    }

    void escapeAndCtrlBreakEndTheWindow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("keysym");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0u;
        QTest::newRow("Ctrl+Pause") << int(Qt::Key_Pause) << int(Qt::ControlModifier) << 0u;
        // key 0 with a raw keysym delivers the event the way X11 sends Ctrl+Break; kX11Break is
        // taken from the test support as it stands.
        QTest::newRow("Ctrl+Break as X11 sends it") << 0 << int(Qt::ControlModifier) << kX11Break;
    }

    void escapeAndCtrlBreakEndTheWindow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, keysym);
        FakeClocks clocks;
        RefreshTiming timing;
        CResultsDlg dialog(RunMode::Batch, clocks.Services(), timing);
        Queue(dialog, 3);
        dialog.show();
        // The key goes to the report box, which holds the focus while the run goes on.
        PressKey(*dialog.findChild<QPlainTextEdit*>(), key, Qt::KeyboardModifiers(modifiers),
                 keysym);
        QVERIFY(!dialog.isVisible());
        // Ending by key rejects the dialog and stops its timer.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.TimerId(), 0);
    }

    void textTypedDuringTheRunIsReplacedAtTheNextRefresh() {
        FakeClocks clocks;
        RefreshTiming timing{100000, false};
        CResultsDlg dialog(RunMode::Batch, clocks.Services(), timing);
        AppendResultsHeader(dialog.Report(), RunMode::Batch, 0);
        Queue(dialog, 4);
        dialog.show();
        auto* box = dialog.findChild<QPlainTextEdit*>();
        // At the start the box has the focus and all its text is selected.
        QCOMPARE(dialog.focusWidget(), box);
        QCOMPARE(box->textCursor().selectedText().size(), box->toPlainText().size());
        clocks.Advance(1001);
        FireJobs(dialog, 1);
        box->moveCursor(QTextCursor::Start);
        // Typing into the box during the run is allowed for now.
        QTest::keyClicks(box, "typed");
        QVERIFY(BoxText(dialog).startsWith("typed"));
        clocks.Advance(1001);
        FireJobs(dialog, 1);
        // The next refresh replaces the typed text with the report and puts the cursor at the end,
        // unlike the final refresh, which goes to the top.
        QCOMPARE(BoxText(dialog), ReportAsShown(dialog.Report()));
        QCOMPARE(box->textCursor().position(), box->toPlainText().size());
        clocks.Advance(1001);
        FireJobs(dialog, 1);
        QCOMPARE(BoxText(dialog), ReportAsShown(dialog.Report()));
    }
};

// Supplies main, creating the Qt application and running every private slot as a test.
QTEST_MAIN(ResultsDlgTest)
#include "results_dlg_test.moc"
