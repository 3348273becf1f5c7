/*
 * Drives the main window and the Recent Runs window end to end against real photo files in
 * temporary folders. Photos are written, renamed through Rename It with the confirmation answered,
 * then listed and taken back through Undo.... Each modal window is handled by a callback
 * registered with WhenModalOpens before the click that opens it; the checks after the click run
 * once that window has closed. init gives every case a fresh state folder for the journals, a new
 * main window and a fake clock that moves 1001 ms on every reading. Assertions read the list as
 * rows of text and check file names and contents on disk.
 */
#include "file_fixture.h"
#include "message_box.h"
#include "recent_runs_dlg.h"
#include "recorded_runs.h"
#include "results_dlg.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"
#include "undo_journal.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace stampwright;
using stampwright::testing::Child;
using stampwright::testing::FakeClocks;
using stampwright::testing::OpenModal;
using stampwright::testing::ReadFile;
using stampwright::testing::TempDir;
using stampwright::testing::Utc;
using stampwright::testing::WhenModalOpens;
using stampwright::testing::WriteFile;

namespace {

// Base modification time of the written photos; WritePhotos adds i seconds for photo i, and the
// renamed names begin with its date, 20080712_, as the take-back case checks.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// One row of the list as a person reads it, and whether it can be chosen.
struct Row {
    // Only the non-empty column texts, so a one-cell message row compares as a single string.
    QStringList columns;
    // Taken from the item's ItemIsSelectable flag; message and finished rows are expected to lack
    // it.
    bool choosable = false;
};

// Reads every top-level item of runList in display order, so rows[0] is the first row a person
// sees.
std::vector<Row> Rows(CRecentRunsDlg& window) {
    std::vector<Row> rows;
    auto* list = Child<QTreeWidget>(window, "runList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        Row row;
        for (int column = 0; column < list->columnCount(); ++column)
            if (!item->text(column).isEmpty())
                row.columns.append(item->text(column));
        // testFlag checks this one flag, whatever other flags the item carries.
        row.choosable = item->flags().testFlag(Qt::ItemIsSelectable);
        rows.push_back(row);
    }
    return rows;
}

// Paths of `count` photos in `dir`, each with its own content and time.
QString WritePhotos(const TempDir& dir, int count) {
    // Newline-terminated paths, ready to paste into the main window's list box.
    QString list;
    for (int i = 0; i < count; ++i) {
        // For count 3 this writes IMG_1000.JPG, IMG_1001.JPG and IMG_1002.JPG.
        const std::string path = dir / ("IMG_" + std::to_string(1000 + i) + ".JPG");
        // Distinct contents ("photo 0", "photo 1", …) and times let a take-back tell each file
        // apart and let a test restore one exactly.
        WriteFile(path, "photo " + std::to_string(i), kShot + i);
        list += QString::fromStdString(path) + "\n";
    }
    return list;
}

// count_if returns a signed count; the cast lets callers compare it with std::size_t literals in
// QCOMPARE.
std::size_t CountStartingWith(const std::vector<std::string>& names, const std::string& start) {
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(),
                      [&start](const std::string& n) { return n.starts_with(start); }));
}

} // namespace

class RecentRunsTest : public QObject {
    Q_OBJECT

public:
    // Local time is forced to UTC so kShot and the times shown in the list read the same on every
    // machine; tzset makes the C library pick up the new TZ at once.
    RecentRunsTest() {
        qputenv("TZ", "UTC");
        tzset();
    }

private:
    // Camera initials MV go into every renamed name.
    AppSettings m_settings{"", "MV"};
    FakeClocks m_clocks;
    // Owns the temporary folder that stands in as XDG_STATE_HOME; it is replaced in each init.
    std::unique_ptr<TempDir> m_state;
    RunServices m_services;
    // Rebuilt in each init so no case sees another's list text or open state.
    std::unique_ptr<CStampDlg> m_window;

    // A rename-now run of `list` from the main window, answered and waited for to the end.
    void RenameFromWindow(const QString& list) {
        // The confirmation is answered Ok before the click, and the callback waits up to 30 s for
        // the final "All " title before closing the results window.
        Child<QPlainTextEdit>(*m_window, "listEdit")->setPlainText(list);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        WhenModalOpens([] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(results->windowTitle().startsWith("All "), 30000);
            results->close();
        });
        QTest::mouseClick(Child<QPushButton>(*m_window, "renameButton"), Qt::LeftButton);
        // Exactly one message box, the rename confirmation, must have been answered.
        QVERIFY(MessageBox::TakeAnsweredTexts().size() == 1);
    }

    // Opens Recent Runs with the Undo... button and runs `look` on it while it is open.
    void WithRecentRuns(const std::function<void(CRecentRunsDlg&)>& look) {
        // look is captured by value because the callback runs later, when the window opens during
        // the click.
        WhenModalOpens([look] {
            auto* runs = OpenModal<CRecentRunsDlg>();
            QVERIFY(runs != nullptr);
            look(*runs);
            runs->close();
        });
        QTest::mouseClick(Child<QPushButton>(*m_window, "undoButton"), Qt::LeftButton);
        // Once the click returns, no Recent Runs window may still be open.
        QVERIFY(OpenModal<CRecentRunsDlg>() == nullptr);
    }

    // Chooses row `row`, confirms, and hands the results window to `during` while it runs;
    // returns its final title and report.
    static QString TakeBack(CRecentRunsDlg& runs, int row,
                            const std::function<void(CResultsDlg&)>& during) {
        // Selecting the row first is what makes Take Back act on it.
        auto* list = Child<QTreeWidget>(runs, "runList");
        list->setCurrentItem(list->topLevelItem(row));
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        // Filled by the callback during the click below and returned after it; it stays empty if
        // no results window opened.
        QString seen;
        WhenModalOpens([&seen, during] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            during(*results);
            // Title and report joined by "|", which callers split with QString::section.
            seen =
                results->windowTitle() + "|" + results->findChild<QPlainTextEdit*>()->toPlainText();
            // during may already have closed the window, as the Esc case does, so it is closed
            // only if still shown.
            if (results->isVisible())
                results->close();
        });
        QTest::mouseClick(Child<QPushButton>(runs, "takeBackButton"), Qt::LeftButton);
        return seen;
    }

    // Used as the during step of TakeBack to let a take-back run to its final "All " title.
    static void WaitToTheEnd(CResultsDlg& results) {
        QTRY_VERIFY_WITH_TIMEOUT(results.windowTitle().startsWith("All "), 30000);
    }

private slots:
    void init() {
        m_clocks = FakeClocks();
        // 1001 ms is just past the one-second refresh gap that results_dlg_test checks.
        m_clocks.AdvanceOnEveryReading(1001);
        m_state = std::make_unique<TempDir>();
        // The journals go where the desktop program itself keeps them.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(m_state->Path().string()));
        m_services = m_clocks.Services();
        m_services.journalFolder = SystemRunServices().journalFolder;
        m_window = std::make_unique<CStampDlg>(m_settings, m_services);
        m_window->show();
        // Drains answered texts so later size checks count only this case's message boxes.
        MessageBox::TakeAnsweredTexts();
    }

    // Two runs, of one and of three photos, in separate folders; the later one must come first.
    void listsTheRecordedRunsNewestFirst() {
        TempDir one;
        TempDir three;
        RenameFromWindow(WritePhotos(one, 1));
        RenameFromWindow(WritePhotos(three, 3));

        const QString when = QString::fromStdString(FormatLocalTime(m_services.now()));

        std::vector<Row> rows;
        WithRecentRuns([&rows](CRecentRunsDlg& runs) { rows = Rows(runs); });
        QCOMPARE(rows.size(), std::size_t{2});
        // The count reads "files" for 3 and "file" for 1; the folder is shown with a trailing
        // separator, as dir / "" gives it.
        QCOMPARE(rows[0].columns,
                 (QStringList{when, "renamed 3 files", QString::fromStdString(three / ""),
                              "not taken back"}));
        QCOMPARE(rows[1].columns,
                 (QStringList{when, "renamed 1 file", QString::fromStdString(one / ""),
                              "not taken back"}));
        QVERIFY(rows[0].choosable && rows[1].choosable);
    }

    // Each row names a journal folder under the case's temporary folder and the one-row message
    // expected there; %1 becomes that folder's path.
    void anEmptyOrUnreadableJournalFolderSaysSo_data() {
        QTest::addColumn<QString>("journals");
        QTest::addColumn<QString>("line");
        QTest::newRow("not made yet") << "none/stampwright"
                                      << "No runs are recorded in %1 yet.";
        QTest::newRow("a file") << "file"
                                << "The runs recorded in %1 cannot be read (Not a directory).";
        QTest::newRow("damaged journal")
            << "damaged"
            << "Run 20090101-110307-000 is damaged: it is not an undo journal, or its first lines "
               "are damaged";
    }

    // The Recent Runs window is built directly here, with no main window, from services pointing
    // at one of three prepared folders.
    void anEmptyOrUnreadableJournalFolderSaysSo() {
        QFETCH(QString, journals);
        QFETCH(QString, line);
        TempDir dir;
        // All three fixtures are made in every row; journalFolder then selects one: a missing
        // folder, a plain file, or a folder holding a journal that does not parse.
        WriteFile(dir / "file", "", kShot);
        std::filesystem::create_directory(dir / "damaged");
        WriteFile(dir / "damaged/20090101-110307-000.journal", "nonsense\n", kShot);
        RunServices services = m_services;
        services.journalFolder = dir / journals.toStdString();
        RefreshTiming timing;
        CRecentRunsDlg runs(services, timing);
        const std::vector<Row> rows = Rows(runs);
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(rows[0].columns.join('|'),
                 line.arg(QString::fromStdString(services.journalFolder)));
        // A message row cannot be chosen and leaves Take Back disabled.
        QVERIFY(!rows[0].choosable);
        QVERIFY(!Child<QPushButton>(runs, "takeBackButton")->isEnabled());
    }

    // Every name goes back but the one of a file edited since, which is named and left; a
    // run with nothing left cannot be chosen again.
    void takeBackPutsTheNamesBackAndLeavesAnEditedFile() {
        TempDir dir;
        const QString list = WritePhotos(dir, 3);
        RenameFromWindow(list);
        // renamed[1] is the new name of IMG_1001.JPG, as the report check below confirms.
        const std::vector<std::string> renamed = dir.Names();
        QCOMPARE(CountStartingWith(renamed, "20080712_"), std::size_t{3});
        const std::string edited = dir / renamed[1];
        // Changing the content of one renamed file should make the take-back leave that file
        // alone.
        WriteFile(edited, "edited since", kShot);

        QString cancelled;
        QString seen;
        std::vector<Row> after;
        WithRecentRuns([&](CRecentRunsDlg& runs) {
            auto* list = Child<QTreeWidget>(runs, "runList");
            list->setCurrentItem(list->topLevelItem(0));
            // A first Take Back is cancelled so the confirmation text can be checked without
            // anything changing.
            MessageBox::SetNextAnswer(QMessageBox::Cancel);
            QTest::mouseClick(Child<QPushButton>(runs, "takeBackButton"), Qt::LeftButton);
            cancelled = MessageBox::TakeAnsweredTexts().join('|');
            seen = TakeBack(runs, 0, WaitToTheEnd);
            after = Rows(runs);
        });
        QVERIFY(cancelled.startsWith("Are you sure you want to take back this run?"));
        QVERIFY(cancelled.contains(QString::fromStdString(dir / "")));
        // Only the Ok confirmation from TakeBack remains unclaimed.
        QCOMPARE(MessageBox::TakeAnsweredTexts().size(), 1);

        // The title counts 3 changes even though one file was left.
        QCOMPARE(seen.section('|', 0, 0), QStringLiteral("All 3 Changes Taken Back!"));
        const QString report = seen.section('|', 1);
        QVERIFY2(report.startsWith("REM Taking back run "), qPrintable(report));
        QVERIFY2(report.contains("Left \"" + QString::fromStdString(edited) +
                                 "\" as it is: it is no longer the file this run renamed from \"" +
                                 QString::fromStdString(dir / "IMG_1001.JPG") + "\"."),
                 qPrintable(report));
        QCOMPARE(dir.Names(),
                 (std::vector<std::string>{renamed[1], "IMG_1000.JPG", "IMG_1002.JPG"}));
        // Each restored file keeps the content it had before the run.
        QCOMPARE(ReadFile(dir / "IMG_1002.JPG"), "photo 2");
        QCOMPARE(ReadFile(edited), "edited since");
        QCOMPARE(after.size(), std::size_t{1});
        // Column 3 is the status column; one change is still outstanding.
        QCOMPARE(after[0].columns.value(3), QStringLiteral("partly taken back (1 left)"));
        QVERIFY(after[0].choosable);

        // Put back as the run left it, the last file goes back too, and then the run is done.
        WriteFile(edited, "photo 1", kShot + 1);
        std::vector<Row> done;
        WithRecentRuns([&](CRecentRunsDlg& runs) {
            seen = TakeBack(runs, 0, WaitToTheEnd);
            done = Rows(runs);
            QVERIFY(!Child<QPushButton>(runs, "takeBackButton")->isEnabled());
        });
        // The second take-back handles only the one change left over from the first.
        QCOMPARE(seen.section('|', 0, 0), QStringLiteral("All 1 Changes Taken Back!"));
        QCOMPARE(dir.Names(),
                 (std::vector<std::string>{"IMG_1000.JPG", "IMG_1001.JPG", "IMG_1002.JPG"}));
        QCOMPARE(done[0].columns.value(3), QStringLiteral("taken back"));
        QVERIFY(!done[0].choosable);
    }

    // Esc stops the take-back between two changes; every change made so far is in the
    // journal, so the list and a second take-back carry on from there.
    void escStopsTheTakeBackPartWayWithNothingLost() {
        TempDir dir;
        // 300 photos make the take-back long enough to stop part way.
        RenameFromWindow(WritePhotos(dir, 300));
        QString seen;
        std::vector<Row> after;
        WithRecentRuns([&](CRecentRunsDlg& runs) {
            seen = TakeBack(runs, 0, [](CResultsDlg& results) {
                // Waits until more than two changes were tried, so the stop falls strictly inside
                // the run.
                QTRY_VERIFY(results.TakeBack()->Tried() > 2);
                QTest::keyClick(&results, Qt::Key_Escape);
                QVERIFY(!results.isVisible());
            });
            after = Rows(runs);
        });
        const std::size_t back = CountStartingWith(dir.Names(), "IMG_");
        // back counts IMG_ names on disk: for example 120 back leaves 180, which the status column
        // must show.
        QVERIFY2(back > 2 && back < 300, std::to_string(back).c_str());
        QCOMPARE(
            after[0].columns.value(3),
            QString::fromStdString("partly taken back (" + std::to_string(300 - back) + " left)"));
        QVERIFY(!seen.startsWith("All "));

        // A second take-back finishes the 300 - back changes left by the first.
        WithRecentRuns([&](CRecentRunsDlg& runs) { seen = TakeBack(runs, 0, WaitToTheEnd); });
        QCOMPARE(
            seen.section('|', 0, 0),
            QString::fromStdString("All " + std::to_string(300 - back) + " Changes Taken Back!"));
        QCOMPARE(CountStartingWith(dir.Names(), "IMG_"), std::size_t{300});
    }
};

// Supplies main, creating the Qt application and running every private slot as a test.
QTEST_MAIN(RecentRunsTest)
#include "recent_runs_test.moc"
