/*
 * Drives the event-cameras window through its real widgets, found by object name, and checks what
 * the table, status line and message boxes show after adding folders, finding time changes, typing
 * values, choosing a reference, removing cameras and renaming. Each test slot starts from init,
 * which builds a fresh window over fake clocks, the command-line program and a metadata reader and
 * writer owned by the test object; cleanup destroys that window. Folders are made on disk in each
 * test by helpers that write photos or unreadable notes. Modal windows are answered ahead of time:
 * message boxes through queued answers, and evidence and results windows through callbacks
 * registered before the click that opens them.
 */
#include "event_cameras_dlg.h"
#include "evidence_dlg.h"
#include "file_chooser.h"
#include "file_fixture.h"
#include "isolated_reader.h"
#include "made_event.h"
#include "made_metadata.h"
#include "message_box.h"
#include "metadata_reader.h"
#include "posix_file_system.h"
#include "recorded_runs.h"
#include "recorded_time_writing.h"
#include "results_dlg.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace stampwright;
using stampwright::testing::Child;
using stampwright::testing::FakeClocks;
using stampwright::testing::kStart;
using stampwright::testing::OpenModal;
using stampwright::testing::TempDir;
using stampwright::testing::WhenModalOpens;
using stampwright::testing::WriteFile;

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

// A camera's made photos in `folder` as `stem`_N.jpg, naming the camera by `tags`, each with
// the camera's time as its modification time.
void AddPhotos(const TempDir& folder, const testing::CameraLook& look,
               const std::vector<testing::Shot>& shots, const std::string& stem = "photo",
               const Tags& tags = {}) {
    // Tags are written before the modification time is set, because writing to a file updates its
    // modification time; setting the time last keeps the camera's time on each file.
    for (const TimedFile& file : testing::MakeCamera(folder, stem, look, shots).files) {
        if (!tags.empty())
            testing::WriteExifTags(file.path, tags);
        testing::SetModified(file.path, file.time);
    }
}

// A folder of files no decoder reads: a camera that shares no moment with any other.
void AddNotes(const TempDir& folder, int count) {
    // Each note gets its own time, kStart plus its index, and its text is no image, so nothing in
    // it can be matched with another camera's moments.
    for (int i = 0; i < count; ++i)
        WriteFile(folder / ("note" + std::to_string(i) + ".jpg"), "not a photo", kStart + i);
}

QString Folder(const TempDir& folder) {
    return QString::fromStdString(folder.Path().string());
}

// A report without the lines that say when it was made, which differ between two runs.
std::string Timeless(const std::string& report) {
    // Lines are split on newline only, so a CRLF report keeps its carriage returns and both sides
    // of a comparison are treated alike; a last line without a newline gains one.
    std::istringstream lines(report);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("REM output generated on "))
            kept += line + "\n";
    return kept;
}

} // namespace

// Each private slot is a test that QTest runs in declaration order, with init before and cleanup
// after each; a slot ending in _data feeds rows to the slot of the same name without that suffix.
class EventCamerasTest : public QObject {
    Q_OBJECT

private:
    // Supplies the services' clocks and the journal folder that the recorded-run checks read back.
    FakeClocks m_clocks;
    // The window changes this object itself: ticking its write-recorded box sets writeRecorded
    // here, as renameAllCorrectsInsideTheFilesToo checks.
    AppSettings m_settings{"", "MV"};
    RefreshTiming m_timing;
    // A member of the test object, so it outlives every window, which gets it by pointer in init.
    IsolatedReader m_recordedTimes{std::make_unique<MetadataReader>(), std::chrono::seconds(10), 2};
    MetadataWriter m_writer;
    // Made in init and reset in cleanup, so no rows, selection or running Find carry from one test
    // to the next.
    std::unique_ptr<CEventCamerasDlg> m_window;

    // Columns used below: 0 camera name, 1 folder, 2 file count, 3 initials, 4 time change, 5
    // evidence.
    QTableWidget& Table() { return *Child<QTableWidget>(*m_window, "cameraTable"); }
    QString Status() { return Child<QLabel>(*m_window, "statusLine")->text(); }
    QString Cell(int row, int column) { return Table().item(row, column)->text(); }

    // Reads top to bottom, so each comparison of a column also checks the order of the rows.
    QStringList Column(int column) {
        QStringList cells;
        for (int row = 0; row < Table().rowCount(); ++row)
            cells.append(Cell(row, column));
        return cells;
    }

    // Adds a folder as the chooser would give it, and waits until its cameras are read.
    void Add(const QString& folder) {
        // The next chooser call returns this folder without opening a dialog; the add button being
        // enabled again is taken as the end of the read.
        FileChooser::SetNextSelection(QStringList{folder});
        m_window->AddFolder();
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(*m_window, "addFolderButton")->isEnabled(),
                                 20000);
    }

    void FindAndWait() {
        Child<QPushButton>(*m_window, "findButton")->click();
        // A Find that changes nothing ends with another status, as FindAndWaitForMessage expects,
        // so this wait would time out then.
        QTRY_VERIFY_WITH_TIMEOUT(Status().startsWith("Done:"), 60000);
    }

private slots:
    void init() {
        // Every reading of the fake clocks moves them forward by 1001, so two readings never give
        // the same time.
        m_clocks.AdvanceOnEveryReading(1001);
        RunServices services = m_clocks.Services();
        services.cliProgram = STAMPWRIGHT_CLI;
        services.recordedTimes = &m_recordedTimes;
        services.recordedTimeWriter = &m_writer;
        // The settings outlive each test, so this undoes the tick set in
        // renameAllCorrectsInsideTheFilesToo before the window is built.
        m_settings.writeRecorded = false;
        // AB is the main window's initials, which the reference row shows in its Initials column.
        m_window = std::make_unique<CEventCamerasDlg>(m_settings, services, m_timing, "AB");
        m_window->show();
        // Drops message texts recorded so far, so each test counts only the boxes it causes.
        MessageBox::TakeAnsweredTexts();
    }

    void cleanup() { m_window.reset(); }

    // Three cameras: one shares the reference's moments with its clock 2 min 17 s fast, one
    // shares none. The reference starts with the main window's initials.
    void findFillsEachCamerasTimeChange() {
        // The fast camera's photos are the reference's moments on a clock 2 min 17 s fast, so its
        // change to the reference's time is -0:02:17.
        const TempDir reference, fast, elsewhere;
        AddPhotos(reference, testing::Reference(), testing::Moments(0, 5));
        AddPhotos(fast, testing::Fast(), testing::Moments(0, 5));
        // Three notes rather than photos: this camera has a file count but nothing to match.
        AddNotes(elsewhere, 3);
        for (const TempDir* folder : {&reference, &fast, &elsewhere})
            Add(Folder(*folder));
        // Rows keep the order of adding; the first folder added is the reference, with +0:00:00
        // and the main window's initials before any Find.
        QCOMPARE(Status(), QStringLiteral("3 cameras in 3 folders"));
        QCOMPARE(Column(1), (QStringList{Folder(reference), Folder(fast), Folder(elsewhere)}));
        QCOMPARE(Column(2), (QStringList{"6", "6", "3"}));
        QCOMPARE(Column(3), (QStringList{"AB", "", ""}));
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "unknown", "unknown"}));

        FindAndWait();
        // 1 of 2: the reference is not one of the cameras to find.
        QCOMPARE(Status(), QStringLiteral("Done: 1 of 2 cameras found"));
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "-0:02:17", "unknown"}));
        QCOMPARE(Cell(0, 5), QStringLiteral("reference"));
        // Only the start is checked, since the spread depends on the matched times.
        QVERIFY2(Cell(1, 5).startsWith("6 moments, spread "), qPrintable(Cell(1, 5)));
        QCOMPARE(Cell(2, 5), "unknown (no moment in common with " + Folder(reference) + ")");
        QVERIFY(MessageBox::TakeAnsweredTexts().isEmpty());

        // The moments behind the found change, one after another; none for the unknown one.
        Table().selectRow(1);
        QStringList seen;
        // Registered before the click because the evidence dialog is modal and the click does not
        // return until it closes; the scope guard closes it even when a QVERIFY returns early.
        WhenModalOpens([&] {
            auto* evidence = OpenModal<CEvidenceDlg>();
            QVERIFY(evidence != nullptr);
            const auto closeAfter = qScopeGuard([evidence] { evidence->close(); });
            seen.append(evidence->windowTitle());
            auto* previous = Child<QPushButton>(*evidence, "previousButton");
            auto* next = Child<QPushButton>(*evidence, "nextButton");
            // At moment 1 there is no previous; three clicks of next walk moments 1 to 3, after
            // which next is disabled, and previous goes back to moment 2.
            QVERIFY(!previous->isEnabled());
            for (int moment = 1; moment <= 3; ++moment) {
                seen.append(Child<QLabel>(*evidence, "momentLabel")->text());
                QVERIFY(!Child<QLabel>(*evidence, "pictureLabel")->pixmap().isNull());
                next->click();
            }
            QVERIFY(!next->isEnabled());
            previous->click();
            seen.append(Child<QLabel>(*evidence, "momentLabel")->text());
        });
        Child<QPushButton>(*m_window, "evidenceButton")->click();
        // The evidence title names the camera by the last part of its folder path.
        const QString camera = QFileInfo(Folder(fast)).fileName();
        QCOMPARE(seen, (QStringList{"Evidence for " + camera, "Moment 1 of 3", "Moment 2 of 3",
                                    "Moment 3 of 3", "Moment 2 of 3"}));
        Table().selectRow(2);
        // The camera without a time change opens no evidence dialog; a message box is answered
        // instead.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Child<QPushButton>(*m_window, "evidenceButton")->click();
        const QStringList shown = MessageBox::TakeAnsweredTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("There is no moment to show for "), qPrintable(shown[0]));
    }

    // Column 4 is the time change and column 3 the initials; kept is the cell after the edit,
    // evidence the column 5 text, and message a part of the error box, empty when no box should
    // show.
    void typedValuesFollowTheShiftRules_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<QString>("message");
        QTest::newRow("days") << 4 << "+3d4:00:05"
                              << "+3d4:00:05"
                              << "typed"
                              << "";
        QTest::newRow("minus") << 4 << "-0:02:17"
                               << "-0:02:17"
                               << "typed"
                               << "";
        // Rejected shifts put the cell back to unknown.
        QTest::newRow("hours too many") << 4 << "25:00:00"
                                        << "unknown"
                                        << ""
                                        << "hours must be a number from 0 to 24";
        // Hours may reach 24 alone but only 23 beside a day count, as this row and the one before
        // show.
        QTest::newRow("hours beside days") << 4 << "1d24:00:00"
                                           << "unknown"
                                           << ""
                                           << "hours must be a number from 0 to 23";
        QTest::newRow("two fields") << 4 << "1:30"
                                    << "unknown"
                                    << ""
                                    << "expected three numbers separated by colons";
        // One day past the limit that the message names.
        QTest::newRow("too many days") << 4 << "24856d0:00:00"
                                       << "unknown"
                                       << ""
                                       << "within 24855 days";
        QTest::newRow("initials") << 3 << "CD"
                                  << "CD"
                                  << ""
                                  << "";
        // A rejected initial leaves the cell empty rather than unknown.
        QTest::newRow("initials with slash") << 3 << "C/D"
                                             << ""
                                             << ""
                                             << "\"C/D\" cannot be part of a file name";
    }

    void typedValuesFollowTheShiftRules() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, evidence);
        QFETCH(QString, message);
        const TempDir first, second;
        AddNotes(first, 1);
        AddNotes(second, 2);
        Add(Folder(first));
        Add(Folder(second));
        QCOMPARE(Table().rowCount(), 2);
        // The reference row's time change cannot be edited, so typed values go to row 1.
        QVERIFY(!Table().item(0, 4)->flags().testFlag(Qt::ItemIsEditable));

        // An answer is queued only for rows that expect an error box.
        if (!message.isEmpty())
            MessageBox::SetNextAnswer(QMessageBox::Ok);
        // Setting the text is enough for the window to check the cell, as a typed edit would be.
        Table().item(1, column)->setText(typed);
        QCOMPARE(Cell(1, column), kept);
        // An accepted shift marks its evidence as typed; initials and rejected shifts leave
        // evidence empty.
        QCOMPARE(Cell(1, 5), evidence);
        const QStringList shown = MessageBox::TakeAnsweredTexts();
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(shown.front().contains(message), qPrintable(shown.front()));
        // What was typed stays with its camera when the cameras are read again.
        const TempDir third;
        AddNotes(third, 1);
        Add(Folder(third));
        // Adding the third folder reads the cameras again, and row 1 still holds kept.
        QCOMPARE(Cell(1, column), kept);
    }

    // Time changes are against the reference: another reference starts them over, while
    // initials stay with their cameras; Remove takes a row's folder away.
    void makeReferenceStartsTheTimeChangesOver() {
        const TempDir first, second, third;
        for (const TempDir* folder : {&first, &second, &third}) {
            AddNotes(*folder, 1);
            Add(Folder(*folder));
        }
        // Initials on the second camera and typed shifts on the second and third, before the
        // second is made the reference.
        Table().item(1, 3)->setText("CD");
        Table().item(1, 4)->setText("-0:02:17");
        Table().item(2, 4)->setText("+0:00:09");
        Table().selectRow(1);
        Child<QPushButton>(*m_window, "referenceButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(*m_window, "addFolderButton")->isEnabled(),
                                 20000);
        // The new reference moves to the top, the old one follows, and the third stays last.
        QCOMPARE(Column(1), (QStringList{Folder(second), Folder(first), Folder(third)}));
        // Initials move with their rows: AB stays with the first folder.
        QCOMPARE(Column(3), (QStringList{"CD", "AB", ""}));
        // All changes were against the old reference, so every row but the new reference's goes
        // back to unknown and the typed values are dropped.
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "unknown", "unknown"}));
        QCOMPARE(Column(5), (QStringList{"reference", "", ""}));

        Table().selectRow(2);
        // Remove also reads the cameras again, so the same wait on the add button covers it.
        Child<QPushButton>(*m_window, "removeButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(*m_window, "addFolderButton")->isEnabled(),
                                 20000);
        QCOMPARE(Column(1), (QStringList{Folder(second), Folder(first)}));
    }

    // Cards copied into one folder: any of its cameras can be the reference or be removed
    // while the others stay, also when the folders are read again.
    void camerasOfOneFolderAreChosenOneByOne() {
        const TempDir party, other, third;
        // Two cameras in one folder, told apart by their model tags; a folder of notes has no
        // tags.
        AddPhotos(party, testing::Reference(), testing::Moments(0, 5), "anna",
                  {{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS 80D"}});
        AddPhotos(party, testing::Fast(), testing::Moments(0, 5), "ben",
                  {{"Exif.Image.Make", "NIKON CORPORATION"}, {"Exif.Image.Model", "NIKON D7100"}});
        AddNotes(other, 2);
        AddNotes(third, 1);
        Add(Folder(party));
        Add(Folder(other));
        const QString otherName = QFileInfo(Folder(other)).fileName();
        // Column 0 shows the model tag when there is one and the folder's name otherwise.
        QCOMPARE(Column(0), (QStringList{"Canon EOS 80D", "NIKON D7100", otherName}));

        Table().selectRow(1);
        Child<QPushButton>(*m_window, "referenceButton")->click();
        // Checked straight after the click, with no wait.
        QCOMPARE(Column(0), (QStringList{"NIKON D7100", "Canon EOS 80D", otherName}));
        FindAndWait();
        // Against the slow camera now, the change is +0:02:17, the opposite sign of the first
        // test.
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "+0:02:17", "unknown"}));

        Table().selectRow(1);
        // Removing one of the shared folder's two cameras keeps the folder for the other, so the
        // status falls from 3 cameras in 2 folders to 2 cameras in 2 folders.
        Child<QPushButton>(*m_window, "removeButton")->click();
        QCOMPARE(Column(0), (QStringList{"NIKON D7100", otherName}));
        QCOMPARE(Status(), QStringLiteral("2 cameras in 2 folders"));
        Add(Folder(third));
        QCOMPARE(Column(0),
                 (QStringList{"NIKON D7100", otherName, QFileInfo(Folder(third)).fileName()}));
        // The kept camera still names the shared folder after the cameras are read again.
        QCOMPARE(Column(1), (QStringList{Folder(party), Folder(other), Folder(third)}));

        // The last camera of a folder takes the folder with it.
        Table().selectRow(1);
        // Row 1 is the other folder's only camera, so 3 cameras in 3 folders lose one of each.
        Child<QPushButton>(*m_window, "removeButton")->click();
        QCOMPARE(Status(), QStringLiteral("2 cameras in 2 folders"));
    }

    // Photos that carry GPS time tell how far the reference is from true time; ticked, the
    // check box adds that to every row, and a value typed then is taken as shown.
    void trueTimeIsAddedToEveryCamera() {
        const TempDir slow, fast;
        // Nine hours in seconds, passed with the +09:00 offset to each GPS photo.
        constexpr TimeValue kTokyo = 9 * 3600;
        // The two cameras are set -3 and 134 from GPS time, 137 s apart, which is the -0:02:17
        // found below; the slow camera, added first, is the reference and 3 s behind.
        for (int index = 0; index < 3; ++index)
            testing::GpsPhoto(slow / ("a" + std::to_string(index) + ".jpg"), kStart + index * 600,
                              kTokyo, -3, "+09:00");
        for (int index = 0; index < 4; ++index)
            testing::GpsPhoto(fast / ("b" + std::to_string(index) + ".jpg"), kStart + index * 500,
                              kTokyo, 134, "+09:00");
        Add(Folder(slow));
        Add(Folder(fast));
        auto* line = Child<QLabel>(*m_window, "trueTimeLine");
        auto* check = Child<QCheckBox>(*m_window, "trueTimeCheck");
        // Line and box stay hidden until a Find gives a true-time figure.
        QVERIFY(!line->isVisible() && !check->isVisible());

        FindAndWait();
        QCOMPARE(
            line->text(),
            QStringLiteral("The reference camera is 0:00:03 behind true time (GPS, 3 photos)"));
        QVERIFY(check->isVisible());
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "-0:02:17"}));
        // Ticked, 3 s is added to every row: +0:00:00 becomes +0:00:03 and -0:02:17 becomes
        // -0:02:14.
        check->setChecked(true);
        QCOMPARE(Column(4), (QStringList{"+0:00:03", "-0:02:14"}));
        // Typed while ticked, the value is kept as shown.
        Table().item(1, 4)->setText("-0:02:00");
        QCOMPARE(Column(4), (QStringList{"+0:00:03", "-0:02:00"}));
        // Unticked, the 3 s come off every row again, so the typed -0:02:00 becomes -0:02:03.
        check->setChecked(false);
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "-0:02:03"}));

        // Another reference knows nothing of true time until found again.
        check->setChecked(true);
        Table().selectRow(1);
        // The true-time figure belonged to the old reference, so line and box hide and the box is
        // unticked.
        Child<QPushButton>(*m_window, "referenceButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(*m_window, "addFolderButton")->isEnabled(),
                                 20000);
        QVERIFY(!line->isVisible() && !check->isVisible() && !check->isChecked());
        QCOMPARE(Column(4), (QStringList{"+0:00:00", "unknown"}));
    }

    // Stop and Esc end a Find at once and leave the table as it was; Esc then closes.
    void stopLeavesTheTableAsItWas() {
        const TempDir reference, fast;
        AddPhotos(reference, testing::Reference(), testing::Moments(0, 5));
        AddPhotos(fast, testing::Fast(), testing::Moments(0, 5));
        Add(Folder(reference));
        Add(Folder(fast));
        const QStringList before = Column(4);

        // Stop by button first, then by Esc, each against a Find started afresh.
        for (const bool byEsc : {false, true}) {
            Child<QPushButton>(*m_window, "findButton")->click();
            // Waits until reading has begun, so the stop lands in a running Find.
            QTRY_VERIFY_WITH_TIMEOUT(Status().startsWith("Reading "), 20000);
            QElapsedTimer stopping;
            stopping.start();
            if (byEsc)
                QTest::keyClick(m_window.get(), Qt::Key_Escape);
            else
                Child<QPushButton>(*m_window, "stopButton")->click();
            // The timer covers only the click or key press, which must end the Find within 100 ms.
            QVERIFY2(stopping.elapsed() < 100, qPrintable(QString::number(stopping.elapsed())));
            QCOMPARE(Status(), QStringLiteral("Stopped"));
            QCOMPARE(Column(4), before);
            QVERIFY(m_window->isVisible());
            QVERIFY(Child<QPushButton>(*m_window, "findButton")->isEnabled());
        }
        // With no Find running, Esc closes the window instead.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
    }

    // Each folder that cannot be a camera's is named, and the table stays as it was.
    void badFoldersAreNamed() {
        const TempDir first, empty, notes, gone;
        AddNotes(first, 1);
        AddNotes(gone, 1);
        WriteFile(notes / "list.txt", "not a photo", kStart);
        Add(Folder(first));

        // A trailing slash on a folder already added still counts as that folder; an empty folder
        // and one holding only a .txt file are each refused with their own text.
        for (const QString& folder : {Folder(first) + "/", Folder(empty), Folder(notes)}) {
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            Add(folder);
        }
        QStringList shown = MessageBox::TakeAnsweredTexts();
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].contains(Folder(first) + "/ is added already"), qPrintable(shown[0]));
        QCOMPARE(shown[1], Folder(empty) + " holds no files");
        QCOMPARE(shown[2], Folder(notes) + " holds no photo or movie");
        // None of the three refused folders was added.
        QCOMPARE(Column(1), QStringList{Folder(first)});

        // The folder is read while it exists and then deleted, so Find meets a camera whose folder
        // is gone.
        Add(Folder(gone));
        std::filesystem::remove_all(gone.Path());
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        FindAndWaitForMessage();
        shown = MessageBox::TakeAnsweredTexts();
        QCOMPARE(shown, QStringList{"there is no folder " + Folder(gone)});
        // The row of the gone folder stays; the Find reports it and changes nothing.
        QCOMPARE(Column(1), (QStringList{Folder(first), Folder(gone)}));
        QVERIFY(Status().startsWith("Nothing changed: "));
    }

    // Rename All asks first, then renames every camera as one recorded run whose report is
    // the command-line tool's byte for byte; one take-back undoes all of it.
    void renameAllIsTheToolsRunTakenBackWhole() {
        const TempDir reference, fast, state;
        AddPhotos(reference, testing::Reference(), testing::Moments(0, 5));
        AddPhotos(fast, testing::Fast(), testing::Moments(0, 5));
        // File names of both folders before any rename, compared after each step.
        const auto before = std::make_pair(reference.Names(), fast.Names());
        Add(Folder(reference));
        Add(Folder(fast));
        // Each row lacking a value is named in turn, and nothing is renamed.
        const QString missing[] = {
            Folder(fast) + " has no initials yet: type them into its Initials cell; nothing was "
                           "renamed.",
            "The time change of " + Folder(fast) +
                " is unknown: find it with Find Time Changes or type it into its Time Change "
                "cell; nothing was renamed."};
        // Each click names the first value missing; CD typed after the first leaves only the
        // unknown time change, and typing it again changes nothing.
        for (const QString& message : missing) {
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            Child<QPushButton>(*m_window, "renameAllButton")->click();
            QCOMPARE(MessageBox::TakeAnsweredTexts(), QStringList{message});
            Table().item(1, 3)->setText("CD");
        }
        QVERIFY(std::make_pair(reference.Names(), fast.Names()) == before);
        FindAndWait();

        std::string report;
        QString title;
        const QStringList asked = RenameAll(report, title);
        QCOMPARE(asked.size(), 1);
        // 12 files: six photos in each folder.
        QVERIFY2(asked[0].startsWith("Rename 12 files of 2 cameras?"), qPrintable(asked[0]));
        QVERIFY2(asked[0].contains("Undo..."), qPrintable(asked[0]));
        QCOMPARE(title, QStringLiteral("All 12 Files Renamed!"));
        QVERIFY(std::make_pair(reference.Names(), fast.Names()) != before);

        // One run in the journal holds both cameras' renames.
        const std::vector<RunSummary> runs = RecordedRuns(m_clocks.JournalFolder());
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(RunWhat(runs[0]), std::string("renamed 12 files of 2 cameras"));
        PosixFileSystem files;
        ReportText takeBackReport;
        // Taking back that one run restores every name.
        TakeBackRecordedRun(m_clocks.JournalFolder(), runs[0].id, files, takeBackReport);
        QVERIFY(std::make_pair(reference.Names(), fast.Names()) == before);

        // The tool is given the same folders and initials with CRLF line ends; reports are
        // compared without their generated-on lines.
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the tool's state in a temporary folder rather than the user's own.
        environment.insert("XDG_STATE_HOME", Folder(state));
        tool.setProcessEnvironment(environment);
        tool.start(STAMPWRIGHT_CLI, {"--match-clocks", "--rename", "--initials", "AB,CD", "--crlf",
                                     Folder(reference), Folder(fast)});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(Timeless(report), Timeless(tool.readAllStandardOutput().toStdString()));
    }

    // Ticked, Rename All corrects the times recorded inside each camera's files by its time
    // change in the same run, as the main window's choice does, and one take-back restores
    // every byte.
    void renameAllCorrectsInsideTheFilesToo() {
        const TempDir reference, fast;
        // Both cameras' photos carry the same recorded time, so the correction reads off directly.
        const Tags shot = {{"Exif.Photo.DateTimeOriginal", "2024:06:01 12:00:00"}};
        AddPhotos(reference, testing::Reference(), testing::Moments(0, 1), "photo", shot);
        AddPhotos(fast, testing::Fast(), testing::Moments(0, 1), "photo", shot);
        const auto before = std::make_pair(Contents(reference), Contents(fast));
        Add(Folder(reference));
        Add(Folder(fast));
        // Typed rather than found: -0:02:17 on the second camera.
        Table().item(1, 3)->setText("CD");
        Table().item(1, 4)->setText("-0:02:17");
        auto* writeRecorded = Child<QCheckBox>(*m_window, "writeRecordedCheck");
        // Tab reaches the box from Rename All, which it qualifies, before Close.
        QCOMPARE(Child<QPushButton>(*m_window, "renameAllButton")->nextInFocusChain(),
                 writeRecorded);
        QCOMPARE(writeRecorded->nextInFocusChain(), Child<QPushButton>(*m_window, "closeButton"));
        // The box writes through to the shared settings object.
        writeRecorded->setChecked(true);
        QVERIFY(m_settings.writeRecorded);

        std::string report;
        QString title;
        const QStringList asked = RenameAll(report, title);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("The times recorded inside the files are corrected"),
                 qPrintable(asked[0]));
        // 4 files: Moments(0, 1) gives two photos in each folder.
        QVERIFY2(title.startsWith("All 4 Files"), qPrintable(title));
        // 12:00:00 less 2 min 17 s is 11:57:43 in every file of the second camera.
        for (const auto& [path, bytes] : Contents(fast))
            QCOMPARE(
                QString::fromStdString(testing::ReadTags(path).at("Exif.Photo.DateTimeOriginal")),
                QStringLiteral("2024:06:01 11:57:43"));
        // The reference, on its own time, has nothing to correct: its files are only renamed.
        std::multiset<std::string> kept, had;
        // Compared as multisets of bytes, since the names have changed but the contents must not.
        for (const auto& [path, bytes] : Contents(reference))
            kept.insert(bytes);
        for (const auto& [path, bytes] : before.first)
            had.insert(bytes);
        QVERIFY(kept == had);

        const std::vector<RunSummary> runs = RecordedRuns(m_clocks.JournalFolder());
        QVERIFY(!runs.empty());
        // Only the second camera's two files had times written, while all four were renamed.
        QCOMPARE(QString::fromStdString(RunWhat(runs.front())),
                 QStringLiteral("wrote the recorded times of 2 files, renamed 4 files"));
        PosixFileSystem files;
        ReportText takeBackReport;
        TakeBackRecordedRun(m_clocks.JournalFolder(), runs.front().id, files, takeBackReport);
        // After the take-back, both names and bytes match what was there before.
        QVERIFY(std::make_pair(Contents(reference), Contents(fast)) == before);
    }

private:
    // Every file of the folder by name, with its bytes.
    static std::map<std::string, std::string> Contents(const TempDir& folder) {
        // Keyed by full path, so a rename shows up as changed keys.
        std::map<std::string, std::string> contents;
        for (const std::string& name : folder.Names())
            contents[folder / name] = testing::ReadFile(folder / name);
        return contents;
    }

    // Rename All confirmed, until the results window says all is done; what was asked.
    QStringList RenameAll(std::string& report, QString& title) {
        // The results window is modal; the callback waits up to 30 s for its title to start with
        // All, and the guard copies report and title out before closing it, also when that wait
        // fails.
        WhenModalOpens([&] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            const auto closeAfter = qScopeGuard([&] {
                report.assign(results->Report().data(), results->Report().size());
                title = results->windowTitle();
                results->close();
            });
            QTRY_VERIFY_WITH_TIMEOUT(results->windowTitle().startsWith("All "), 30000);
        });
        // Ok answers the confirmation; the returned texts are the questions that were asked.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Child<QPushButton>(*m_window, "renameAllButton")->click();
        return MessageBox::TakeAnsweredTexts();
    }

    // For a Find expected to fail: its status begins with Nothing changed rather than Done:.
    void FindAndWaitForMessage() {
        Child<QPushButton>(*m_window, "findButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Status().startsWith("Nothing changed"), 20000);
    }
};

// Builds the application and runs every private slot of the test class.
QTEST_MAIN(EventCamerasTest)
#include "event_cameras_test.moc"
