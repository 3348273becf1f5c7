#include "file_fixture.h"
#include "isolated_reader.h"
#include "message_box.h"
#include "metadata_reader.h"
#include "results_dlg.h"
#include "results_header.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>
#include <filesystem>
#include <unistd.h>

using namespace stampwright;
using stampwright::testing::Child;
using stampwright::testing::FakeClocks;
using stampwright::testing::OpenModal;
using stampwright::testing::PressKey;
using stampwright::testing::TempDir;
using stampwright::testing::Utc;
using stampwright::testing::WhenModalOpens;
using stampwright::testing::WriteFile;

namespace {

// 15:28:02 UTC on 12 July 2008; the tests run with TZ=UTC.
const TimeValue kModified = Utc(2008, 7, 12, 15, 28, 2);
const RecordedTime kRecorded{2003, 2, 1, 6, 50, 0, false};

// Records the same time in every file, except that a file named "hang.MOV" holds its worker
// for ever, as a hostile movie can hold a metadata library.
class HangingOnMovies : public RecordedTimeReader {
public:
    std::optional<RecordedTime> Read(const std::string& path) override {
        if (path.ends_with("hang.MOV"))
            for (;;)
                ::pause();
        return kRecorded;
    }
};

std::string Lines(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths)
        list += path + "\n";
    return list;
}

} // namespace

class CameraClockTest : public QObject {
    Q_OBJECT

public:
    CameraClockTest() {
        qputenv("TZ", "UTC");
        tzset();
    }

private:
    AppSettings m_settings{"", "MV"};
    FakeClocks m_clocks;
    std::string m_report; // of the last results window, as its bytes

    // Starts a run with the list, waits for its final title (or until `whileOpen` has acted
    // on it), and keeps its report.
    void run(CStampDlg& window, const std::string& list, const char* button,
             std::function<void(CResultsDlg&)> whileOpen = {}) {
        Child<QPlainTextEdit>(window, "listEdit")->setPlainText(QString::fromStdString(list));
        m_report.clear();
        WhenModalOpens([this, whileOpen] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            // Closed even when a check fails, so that the run returns.
            const auto closeAfter = qScopeGuard([this, results] {
                m_report.assign(results->Report().data(), results->Report().size());
                results->close();
            });
            if (whileOpen)
                whileOpen(*results);
            else
                QTRY_VERIFY_WITH_TIMEOUT(results->windowTitle().startsWith("All "), 30000);
        });
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    }

    void setBox(CStampDlg& window, const char* name, const char* text) {
        Child<QLineEdit>(window, name)->setText(QString::fromLatin1(text));
    }

private slots:
    void init() {
        m_settings = AppSettings{"", "MV"};
        m_clocks = FakeClocks();
        m_clocks.AdvanceOnEveryReading(1001);
        MessageBox::TakeAnsweredTexts();
    }

    // The box starts as the profile left it, and a run stores it back like the initials.
    void theCheckBoxIsRememberedByRuns() {
        m_settings.shootingTime = true;
        CStampDlg window(m_settings, m_clocks.Services());
        window.show();
        auto* box = Child<QCheckBox>(window, "shootingTimeCheck");
        QVERIFY(box->isChecked());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY2(m_settings.shootingTime, "no run yet");
        run(window, "/nonexistent/IMG_0001.JPG", "previewButton");
        QVERIFY(!m_settings.shootingTime);
    }

    void daysMoveTheNamesByWholeDays_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("subtract");
        QTest::addColumn<QString>("name");
        QTest::newRow("one day on") << "1"
                                    << "0" << false << "20080713_152802_MV_0001.JPG";
        QTest::newRow("3 days 1 hour back") << "3"
                                            << "1" << true << "20080709_142802_MV_0001.JPG";
        // A camera reset to 1 January 2000 is thousands of days behind.
        QTest::newRow("from 2000") << "3115"
                                   << "0" << false << "20170121_152802_MV_0001.JPG";
        QTest::newRow("007 days") << "007"
                                  << "0" << false << "20080719_152802_MV_0001.JPG";
    }

    void daysMoveTheNamesByWholeDays() {
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(bool, subtract);
        QFETCH(QString, name);
        TempDir dir;
        WriteFile(dir / "IMG_0001.JPG", "photo", kModified);
        CStampDlg window(m_settings, m_clocks.Services());
        window.show();
        setBox(window, "daysEdit", days.toLatin1().constData());
        setBox(window, "hoursEdit", hours.toLatin1().constData());
        Child<QRadioButton>(window, subtract ? "subtractRadio" : "addRadio")->setChecked(true);
        run(window, dir / "IMG_0001.JPG", "renameButton");
        QCOMPARE(dir.Names(), std::vector<std::string>{name.toStdString()});
    }

    // The window's report with the box checked is, after the header, the command line's
    // --time-from shot report for the same files, byte for byte.
    void withTheBoxCheckedTheReportIsTheCommandLines() {
        TempDir dir;
        std::vector<std::string> paths;
        for (const auto& sample : std::filesystem::directory_iterator(STAMPWRIGHT_SAMPLE_FILES)) {
            const std::string copy = dir / sample.path().filename().string();
            std::filesystem::copy_file(sample.path(), copy);
            stampwright::testing::SetModified(copy, kModified);
            paths.push_back(copy);
        }
        std::sort(paths.begin(), paths.end());
        WriteFile(dir / "IMG_0007.JPG", "no time in here", kModified);
        paths.push_back(dir / "IMG_0007.JPG");
        paths.push_back(dir / "missing.JPG");

        IsolatedReader reader(std::make_unique<MetadataReader>(), std::chrono::seconds(10), 2);
        RunServices services = m_clocks.Services();
        services.recordedTimes = &reader;
        CStampDlg window(m_settings, services);
        window.show();
        Child<QCheckBox>(window, "shootingTimeCheck")->setChecked(true);
        setBox(window, "minutesEdit", "2");
        setBox(window, "secondsEdit", "10");
        setBox(window, "initialsEdit", "AB");
        run(window, Lines(paths), "previewButton");

        ReportText header;
        AppendResultsHeader(header, RunMode::Batch, services.now());
        QVERIFY(m_report.starts_with(header));
        const std::string body = m_report.substr(header.size());
        QVERIFY(body.find("REM No shooting time recorded in \"" + (dir / "IMG_0007.JPG") +
                          "\"; its modification time is used.\r\n") != std::string::npos);
        QVERIFY(body.find("_AB_0007.JPG") != std::string::npos);

        QProcess cli;
        QStringList arguments = {"--time-from", "shot", "--shift", "+0:2:10", "--initials", "AB"};
        // Where the command line writes LF line ends, --crlf gives the window's.
        QProcess help;
        help.start(STAMPWRIGHT_CLI, {"--help"});
        QVERIFY(help.waitForFinished());
        if (help.readAllStandardOutput().contains("--crlf"))
            arguments.append("--crlf");
        for (const std::string& path : paths)
            arguments.append(QString::fromStdString(path));
        cli.start(STAMPWRIGHT_CLI, arguments);
        QVERIFY(cli.waitForFinished(60000));
        const std::string output = cli.readAllStandardOutput().toStdString();
        std::size_t headerEnd = 0;
        for (auto lines = std::count(header.begin(), header.end(), '\n'); lines > 0; --lines)
            headerEnd = output.find('\n', headerEnd) + 1;
        QCOMPARE(output.substr(headerEnd), body);
    }

    // A worker stuck in a hostile movie holds neither the window nor the photos before it:
    // Esc closes the window while it waits, and the rest of the run is left untouched.
    void aHungFileNeverHoldsTheWindow() {
        TempDir dir;
        const std::vector<std::string> names = {"IMG_0001.JPG", "IMG_0002.JPG", "hang.MOV",
                                                "IMG_0004.JPG"};
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            WriteFile(dir / name, name, kModified);
            paths.push_back(dir / name);
        }
        // Patience of an hour: were the window to wait on the worker, the test would hang.
        IsolatedReader reader(std::make_unique<HangingOnMovies>(), std::chrono::hours(1), 2);
        RunServices services = m_clocks.Services();
        services.recordedTimes = &reader;
        m_settings.shootingTime = true;
        CStampDlg window(m_settings, services);
        window.show();
        run(window, Lines(paths), "renameButton", [](CResultsDlg& results) {
            QTRY_COMPARE_WITH_TIMEOUT(results.Queue().Count(), std::size_t{2}, 30000);
            QTest::qWait(50);
            QCOMPARE(results.Queue().Count(), std::size_t{2});
            PressKey(*Child<QPlainTextEdit>(results, "reportEdit"), Qt::Key_Escape, Qt::NoModifier,
                     0);
            QVERIFY(!results.isVisible());
        });
        QCOMPARE(dir.Names(), (std::vector<std::string>{"20030201_065000_MV_0001.JPG",
                                                        "20030201_065000_MV_0002.JPG",
                                                        "IMG_0004.JPG", "hang.MOV"}));
    }

    // Given up on after the patience, the hostile movie keeps its modification time and the
    // files behind it are read as usual.
    void aHungFileFallsBackAfterThePatience() {
        TempDir dir;
        std::vector<std::string> paths;
        for (const std::string name : {"IMG_0001.JPG", "hang.MOV", "IMG_0003.JPG"}) {
            WriteFile(dir / name, name, kModified);
            paths.push_back(dir / name);
        }
        IsolatedReader reader(std::make_unique<HangingOnMovies>(), std::chrono::milliseconds(300));
        RunServices services = m_clocks.Services();
        services.recordedTimes = &reader;
        m_settings.shootingTime = true;
        CStampDlg window(m_settings, services);
        window.show();
        run(window, Lines(paths), "renameButton");
        QVERIFY(m_report.find("REM No shooting time recorded in \"" + (dir / "hang.MOV") +
                              "\"; its modification time is used.\r\n") != std::string::npos);
        QCOMPARE(dir.Names(), (std::vector<std::string>{"20030201_065000_MV_0001.JPG",
                                                        "20030201_065000_MV_0003.JPG",
                                                        "20080712_152802_MV.MOV"}));
    }
};

QTEST_MAIN(CameraClockTest)
#include "camera_clock_test.moc"
