/*
 * UI tests of the stamp window's option to correct the times recorded inside files while renaming
 * them. Each test makes real files in a temporary folder, fills in the window and clicks a button.
 * It answers the results window from a queued callback, then checks the names, the recorded times
 * and the report text. It uses Contents to check that bytes and modification times are unchanged
 * where they must be. init rebuilds the clocks, reader and services before every test.
 */
#include "file_fixture.h"
#include "isolated_reader.h"
#include "made_metadata.h"
#include "message_box.h"
#include "metadata_reader.h"
#include "recent_runs_dlg.h"
#include "recorded_time_writing.h"
#include "results_dlg.h"
#include "stamp_app.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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

// Any time other than the shots', so that names show which time they came from.
const TimeValue kModified = Utc(2014, 5, 13, 16, 53, 20);

// A small real JPEG (a picture exiv2 must leave as it is) recording its shooting time.
bool MakePhoto(const std::string& path) {
    // The path is wrapped in single quotes so that the shell takes it as one word.
    const std::string command =
        "ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48 -frames:v 1 '" + path + "'";
    // Returns false when ffmpeg is missing or fails, which callers turn into a failed QVERIFY
    // before the tag is written.
    if (std::system(command.c_str()) != 0)
        return false;
    stampwright::testing::WriteExifTags(path,
                                        {{"Exif.Photo.DateTimeOriginal", "2008:07:12 15:28:02"}});
    // The modification time is set last, because writing the tag changes the file.
    stampwright::testing::SetModified(path, kModified);
    return true;
}

void MakeMovie(const std::string& path) {
    // The movie records 13:28:02 in UTC, two hours before the photo, so the two files get
    // different names after a shift.
    WriteFile(path,
              stampwright::testing::CameraMovie("Maker", "Model", Utc(2008, 7, 12, 13, 28, 2)),
              kModified);
}

// What no writer here takes: an AVI's first bytes.
void MakeAvi(const std::string& path) {
    // The length argument is needed because the literal holds null bytes; without it the string
    // would stop at the first one.
    WriteFile(path, std::string("RIFF\x40\0\0\0AVI LIST", 16) + std::string(64, '\0'), kModified);
}

// Every file of the folder by name, with its bytes and modification time.
std::map<std::string, std::string> Contents(const TempDir& dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : dir.Names()) {
        const auto modified = std::filesystem::last_write_time(dir / name);
        // Appending the raw tick count of the modification time makes two snapshots equal only if
        // both the bytes and the times match.
        contents[name] =
            ReadFile(dir / name) + "@" + std::to_string(modified.time_since_epoch().count());
    }
    return contents;
}

} // namespace

class WriteRecordedWindowTest : public QObject {
    Q_OBJECT

public:
    WriteRecordedWindowTest() {
        // With TZ set to UTC and tzset called, local time equals UTC for the whole process, so the
        // expected names do not depend on the machine's zone.
        qputenv("TZ", "UTC");
        tzset();
    }

private:
    // The "MV" given here appears in every expected name below.
    AppSettings m_settings{"", "MV"};
    FakeClocks m_clocks;
    MetadataReader m_reader; // the project's own reading, for the checks
    // This is rebuilt in each init, and m_services keeps a raw pointer to it.
    std::unique_ptr<IsolatedReader> m_isolated;
    MetadataWriter m_writer;
    RunServices m_services;
    std::string m_report; // of the last results window

    // Names from the shooting times, and the time change Add 0:`minutes`:`seconds`.
    static void SetUp(CStampDlg& window, bool correct, const QString& minutes,
                      const QString& seconds) {
        window.show();
        Child<QCheckBox>(window, "writeRecordedCheck")->setChecked(correct);
        Child<QCheckBox>(window, "shootingTimeCheck")->setChecked(true);
        Child<QLineEdit>(window, "minutesEdit")->setText(minutes);
        Child<QLineEdit>(window, "secondsEdit")->setText(seconds);
    }

    // Starts a run of `paths` with `button`, waits for its final title and keeps its report.
    void Run(CStampDlg& window, const std::vector<std::string>& paths, const char* button) {
        // One path per line, as the list box takes them.
        QString list;
        for (const std::string& path : paths)
            list += QString::fromStdString(path) + "\n";
        Child<QPlainTextEdit>(window, "listEdit")->setPlainText(list);
        m_report.clear();
        // The callback is queued before the click, because the click blocks inside the results
        // window's exec() and the callback then runs in that nested loop.
        WhenModalOpens([this] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            // The guard copies the report and closes the window even when the wait below fails and
            // returns early, so exec() ends instead of hanging the test.
            const auto closeAfter = qScopeGuard([this, results] {
                m_report.assign(results->Report().data(), results->Report().size());
                results->close();
            });
            QTRY_VERIFY_WITH_TIMEOUT(results->windowTitle().startsWith("All "), 30000);
        });
        // Answers Ok to the next message box that the click brings up.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    }

    bool ReportHas(const std::string& text) const {
        return m_report.find(text) != std::string::npos;
    }

    // Opens Recent Runs, checks it lists one run doing `what`, and takes that run back.
    void TakeBackTheOneRun(CStampDlg& window, const QString& what) {
        // This handles two levels of modal window. The Recent Runs window is answered here, and
        // the take-back's results window is answered from a callback queued before this window's
        // own button click blocks.
        WhenModalOpens([what] {
            auto* runs = OpenModal<CRecentRunsDlg>();
            QVERIFY(runs != nullptr);
            const auto closeAfter = qScopeGuard([runs] { runs->close(); });
            auto* list = Child<QTreeWidget>(*runs, "runList");
            QCOMPARE(list->topLevelItemCount(), 1);
            // Column 1 holds the description of what the run did.
            QCOMPARE(list->topLevelItem(0)->text(1), what);
            list->setCurrentItem(list->topLevelItem(0));
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            WhenModalOpens([] {
                auto* results = OpenModal<CResultsDlg>();
                QVERIFY(results != nullptr);
                QTRY_VERIFY_WITH_TIMEOUT(results->windowTitle().startsWith("All "), 30000);
                results->close();
            });
            QTest::mouseClick(Child<QPushButton>(*runs, "takeBackButton"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(window, "undoButton"), Qt::LeftButton);
    }

private slots:
    void init() {
        // Every test starts from fresh settings and clocks. Each tick reading moves 1001 ms, so no
        // two readings are ever equal.
        m_settings = AppSettings{"", "MV"};
        m_clocks = FakeClocks();
        m_clocks.AdvanceOnEveryReading(1001);
        // The desktop program's own reader: worker processes, which also check each photo.
        m_isolated = std::make_unique<IsolatedReader>(std::make_unique<MetadataReader>(),
                                                      std::chrono::seconds(10), 2);
        // The services are taken after m_clocks is replaced, since they hold the address of its
        // file system. The reader and writer then fill entries that Services leaves null.
        m_services = m_clocks.Services();
        m_services.recordedTimes = m_isolated.get();
        m_services.recordedTimeWriter = &m_writer;
        MessageBox::TakeAnsweredTexts();
    }

    // Renamed and corrected in one run, the files' names and recorded times agree; Take Back
    // in Recent Runs takes the whole run back, every byte.
    void renameCorrectsTheTimesInsideAsOneRunTakenBackWhole() {
        TempDir dir;
        QVERIFY(MakePhoto(dir / "IMG_0001.JPG"));
        MakeMovie(dir / "MVI_0002.MP4");
        // Checks the fixtures before any run: the photo's time carries no zone flag, and the
        // movie's is marked true.
        QVERIFY(m_reader.Read(dir / "IMG_0001.JPG") == (RecordedTime{2008, 7, 12, 15, 28, 2}));
        QVERIFY(m_reader.Read(dir / "MVI_0002.MP4") ==
                (RecordedTime{2008, 7, 12, 13, 28, 2, true}));
        const auto before = Contents(dir);
        CStampDlg window(m_settings, m_services);
        // Adding 0:2:10 turns 15:28:02 into 15:30:12 and 13:28:02 into 13:30:12, which is what the
        // expected names show.
        SetUp(window, true, "2", "10");
        Run(window, {dir / "IMG_0001.JPG", dir / "MVI_0002.MP4"}, "renameButton");

        // Names() is sorted, so the movie, at 133012, comes before the photo, at 153012.
        QCOMPARE(dir.Names(), (std::vector<std::string>{"20080712_133012_MV_0002.MP4",
                                                        "20080712_153012_MV_0001.JPG"}));
        for (const char* name : {"IMG_0001.JPG", "MVI_0002.MP4"})
            QVERIFY2(ReportHas("Corrected the times recorded in \"" + (dir / name) + "\".\r\n"),
                     m_report.c_str());
        // After the run, the time recorded inside each file matches its new name.
        QVERIFY(m_reader.Read(dir / "20080712_153012_MV_0001.JPG") ==
                (RecordedTime{2008, 7, 12, 15, 30, 12, false}));
        QVERIFY(m_reader.Read(dir / "20080712_133012_MV_0002.MP4") ==
                (RecordedTime{2008, 7, 12, 13, 30, 12, true}));

        // Writing and renaming count as one run, so a single entry takes back both.
        TakeBackTheOneRun(window,
                          QStringLiteral("wrote the recorded times of 2 files, renamed 2 files"));
        // Equal snapshots mean every byte and every modification time is restored.
        QVERIFY(Contents(dir) == before);
    }

    // A preview changes nothing and tells, file by file, what renaming would correct.
    void previewSaysWhatRenamingWouldCorrect() {
        TempDir dir;
        QVERIFY(MakePhoto(dir / "IMG_0001.JPG"));
        MakeMovie(dir / "MVI_0002.MP4");
        // The AVI is a type no writer takes, and gone.JPG is never created, so each reaches a
        // different branch of the preview.
        MakeAvi(dir / "MVI_0003.AVI");
        const auto before = Contents(dir);
        CStampDlg window(m_settings, m_services);
        SetUp(window, true, "2", "10");
        Run(window,
            {dir / "IMG_0001.JPG", dir / "MVI_0002.MP4", dir / "MVI_0003.AVI", dir / "gone.JPG"},
            "previewButton");

        for (const char* name : {"IMG_0001.JPG", "MVI_0002.MP4"})
            QVERIFY2(ReportHas("REM Renaming also corrects the times recorded in \"" +
                               (dir / name) + "\".\r\nren \"" + name + "\""),
                     m_report.c_str());
        QVERIFY2(ReportHas("REM The times recorded in \"" + (dir / "MVI_0003.AVI") +
                           "\" cannot be written there ("),
                 m_report.c_str());
        // A missing file gets only a skip line and no line about recorded times.
        QVERIFY(!ReportHas("recorded in \"" + (dir / "gone.JPG")));
        QVERIFY(ReportHas("REM Skipping \"" + (dir / "gone.JPG") + "\""));
        QVERIFY(Contents(dir) == before);
    }

    // Without the box, or with nothing to correct by, a rename leaves the inside of every
    // file as it was.
    void aRenameLeavesTheInsidesAlone_data() {
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saysNothingToCorrect");
        // With the box unticked the shift still applies to the name, so 15:28:02 plus 2:10 gives
        // 153012, and no zero-change notice is expected.
        QTest::newRow("box not ticked") << false << "2"
                                        << "10"
                                        << "20080712_153012_MV_0001.JPG" << false;
        // A zero change keeps the unshifted 15:28:02 in the name and reports that there is nothing
        // to correct.
        QTest::newRow("zero time change") << true << "0"
                                          << "0"
                                          << "20080712_152802_MV_0001.JPG" << true;
    }

    void aRenameLeavesTheInsidesAlone() {
        QFETCH(bool, correct);
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        QFETCH(QString, name);
        QFETCH(bool, saysNothingToCorrect);
        TempDir dir;
        QVERIFY(MakePhoto(dir / "IMG_0001.JPG"));
        const std::string content = ReadFile(dir / "IMG_0001.JPG");
        CStampDlg window(m_settings, m_services);
        SetUp(window, correct, minutes, seconds);
        Run(window, {dir / "IMG_0001.JPG"}, "renameButton");

        QCOMPARE(dir.Names(), std::vector<std::string>{name.toStdString()});
        // The renamed file's bytes match the original, so nothing was written inside it.
        QCOMPARE(ReadFile(dir / name.toStdString()), content);
        QCOMPARE(ReportHas("REM The time change is zero: there is nothing to correct inside the "
                           "files, so they are only renamed.\r\n"),
                 saysNothingToCorrect);
        QVERIFY(!ReportHas("Corrected the times"));
    }

    // The box is part of the profile, so the next start of the program shows it as left.
    void theBoxIsRememberedAcrossARestart() {
        TempDir config;
        const std::filesystem::path profile = config.Path() / "stampwright.INI";
        // The first pass expects a new profile to start with the box clear and ticks it. The
        // second pass expects the tick to have been kept and clears it.
        for (const bool tick : {true, false}) {
            CStampApp(std::string("stampwright"), profile).Run([&](AppSettings& settings) {
                CStampDlg window(settings, m_services);
                window.show();
                auto* box = Child<QCheckBox>(window, "writeRecordedCheck");
                QCOMPARE(box->isChecked(), !tick);
                box->setFocus();
                // The Space key toggles the box the way a user would, through the widget's own
                // handling.
                QTest::keyClick(box, Qt::Key_Space);
                QCOMPARE(box->isChecked(), tick);
                // Previews a file that does not exist, so the run touches nothing in the folder.
                Run(window, {config / "none.JPG"}, "previewButton");
            });
            // Reads the profile back from disk after Run has returned, so the value comes from
            // what the program stored.
            QCOMPARE(LoadSettings(profile).writeRecorded, tick);
        }
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(WriteRecordedWindowTest)
#include "write_recorded_window_test.moc"
