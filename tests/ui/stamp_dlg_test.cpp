/*
 * Tests the main window: reading the number boxes, Preview It and Rename It with their
 * confirmations, choosing files by Browse, Append and drag and drop, keyboard handling and layout.
 * The message box and file chooser are driven by test hooks: answers and selections are queued
 * before the click that needs them, and answered texts are taken afterwards. Results windows are
 * handled by finishNextRun, registered before the click that opens them. init rebuilds settings,
 * fake clocks and window for every case, so each starts with initials MV, no remembered directory
 * and a journal folder of its own.
 */
#include "file_chooser.h"
#include "file_fixture.h"
#include "message_box.h"
#include "results_dlg.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"
#include "undo_journal.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>

using namespace stampwright;
using stampwright::testing::Child;
using stampwright::testing::FakeClocks;
using stampwright::testing::kX11Break;
using stampwright::testing::OpenModal;
using stampwright::testing::PressKey;
using stampwright::testing::ReadFile;
using stampwright::testing::TempDir;
using stampwright::testing::Utc;
using stampwright::testing::WhenModalOpens;
using stampwright::testing::WriteFile;

namespace {

// 15:28:02 UTC on 12 July 2008; the tests run with TZ=UTC.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// Drags `data` onto the list box and drops it there, as a file manager would.
void Drop(QPlainTextEdit& list, const QMimeData& data) {
    // Enter, move and drop go to the viewport, where a QPlainTextEdit receives its drag events;
    // the point lies inside the text area.
    QWidget* target = list.viewport();
    const QPoint at(4, 4);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

QString ListText(CStampDlg& window) {
    return Child<QPlainTextEdit>(window, "listEdit")->toPlainText();
}

} // namespace

class StampDlgTest : public QObject {
    Q_OBJECT

public:
    // With TZ=UTC the 15:28:02 of kShot turns into the 152802 seen in renamed names.
    StampDlgTest() {
        qputenv("TZ", "UTC");
        tzset();
    }

private:
    // The window writes chosen initials and directory into this object, and the cases read them
    // back from it.
    AppSettings m_settings{"", "MV"};
    FakeClocks m_clocks;
    std::unique_ptr<CStampDlg> m_window;
    QStringList m_resultTitles; // final titles of the results windows that opened

    void click(const char* button) {
        QTest::mouseClick(Child<QPushButton>(*m_window, button), Qt::LeftButton);
    }
    void setBox(const char* name, const QString& text) {
        Child<QLineEdit>(*m_window, name)->setText(text);
    }

    // Answers the next results window: waits up to `wait` ms for its final title, records
    // title and text, then closes it.
    void finishNextRun(int wait = 5000) {
        // this is captured so the callback can record into m_resultTitles; if no results window
        // opens, nothing is recorded.
        WhenModalOpens([this, wait] {
            auto* results = OpenModal<CResultsDlg>();
            if (results == nullptr)
                return;
            (void)QTest::qWaitFor([results] { return results->windowTitle().startsWith("All "); },
                                  wait);
            m_resultTitles.append(results->windowTitle() + "|" +
                                  results->findChild<QPlainTextEdit*>()->toPlainText());
            results->close();
        });
    }

private slots:
    void init() {
        // Reset because some cases change the directory or initials.
        m_settings = AppSettings{"", "MV"};
        m_clocks = FakeClocks(); // a journal folder of its own for each case
        m_clocks.AdvanceOnEveryReading(1001);
        // The window is built after settings and clocks so it takes this case's copies.
        m_window = std::make_unique<CStampDlg>(m_settings, m_clocks.Services());
        m_window->show();
        m_resultTitles.clear();
        // Drains answered texts so each case's checks see only its own message boxes.
        MessageBox::TakeAnsweredTexts();
    }

    void startsWithRememberedInitialsAndZeroes() {
        QCOMPARE(Child<QLineEdit>(*m_window, "initialsEdit")->text(), QStringLiteral("MV"));
        QCOMPARE(Child<QLineEdit>(*m_window, "hoursEdit")->text(), QStringLiteral("0"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Stampwright"));
        QCOMPARE(m_window->focusWidget(), Child<QWidget>(*m_window, "listEdit"));
    }

    // An empty message means the text is accepted. Leading zeros and a plus sign pass ("007",
    // "+5"), but "+0" and "-0" do not; "2147483648", past a 32-bit int, and "-3" get the range
    // message, not the integer one. Minutes and seconds share the 0 to 59 message; days accept
    // 24854 and reject 24855.
    void validation_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString notInteger = "Please enter an integer.";
        const QString hoursRange = "Please enter an integer between 0 and 24.";
        const QString minutesRange = "Please enter an integer between 0 and 59.";
        QTest::newRow("25") << "hoursEdit"
                            << "25" << hoursRange;
        QTest::newRow("24") << "hoursEdit"
                            << "24"
                            << "";
        QTest::newRow("empty") << "hoursEdit"
                               << "" << notInteger;
        QTest::newRow("blank") << "hoursEdit"
                               << "   " << notInteger;
        QTest::newRow("007") << "hoursEdit"
                             << "007"
                             << "";
        QTest::newRow("+5") << "hoursEdit"
                            << "+5"
                            << "";
        QTest::newRow("1 2") << "hoursEdit"
                             << "1 2" << notInteger;
        QTest::newRow("+0") << "hoursEdit"
                            << "+0" << notInteger;
        QTest::newRow("-0") << "hoursEdit"
                            << "-0" << notInteger;
        QTest::newRow("2147483648") << "hoursEdit"
                                    << "2147483648" << hoursRange;
        QTest::newRow("-3") << "hoursEdit"
                            << "-3" << hoursRange;
        QTest::newRow("60 minutes") << "minutesEdit"
                                    << "60" << minutesRange;
        QTest::newRow("60 seconds") << "secondsEdit"
                                    << "60" << minutesRange;
        QTest::newRow("59 seconds") << "secondsEdit"
                                    << "59"
                                    << "";
        const QString daysRange = "Please enter an integer between 0 and 24854.";
        QTest::newRow("24855 days") << "daysEdit"
                                    << "24855" << daysRange;
        QTest::newRow("24854 days") << "daysEdit"
                                    << "24854"
                                    << "";
        QTest::newRow("no days") << "daysEdit"
                                 << "" << notInteger;
        QTest::newRow("days -0") << "daysEdit"
                                 << "-0" << notInteger;
        QTest::newRow("days 1 2") << "daysEdit"
                                  << "1 2" << notInteger;
    }

    void validation() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // setText puts the text in as it is, past the typing filter that numberBoxesTakeOnlyDigits
        // checks.
        setBox(box.toLatin1().constData(), text);
        previewAndCheckReading(box, text, message);
    }

    // Pasted text is not typed: it reaches the reading rules as it is.
    void pastedTextMeetsTheReadingRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pasteKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("message");
        const QString notInteger = "Please enter an integer.";
        // Surrounding spaces pass when pasted (" 3 "), but a space between digits and letters
        // fail.
        QTest::newRow("+5 by Ctrl+V") << "+5" << int(Qt::Key_V) << int(Qt::ControlModifier) << "";
        QTest::newRow(" 3  by Shift+Insert")
            << " 3 " << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "";
        QTest::newRow("1 2") << "1 2" << int(Qt::Key_V) << int(Qt::ControlModifier) << notInteger;
        QTest::newRow("abc") << "abc" << int(Qt::Key_V) << int(Qt::ControlModifier) << notInteger;
    }

    void pastedTextMeetsTheReadingRules() {
        QFETCH(QString, text);
        QFETCH(int, pasteKey);
        QFETCH(int, modifiers);
        QFETCH(QString, message);
        QGuiApplication::clipboard()->setText(text);
        auto* hours = Child<QLineEdit>(*m_window, "hoursEdit");
        // Cleared first so the pasted text is the box's whole content.
        hours->clear();
        QTest::keyClick(hours, Qt::Key(pasteKey), Qt::KeyboardModifiers(modifiers));
        // Pasting keeps characters that typing would drop, such as "+" and spaces.
        QCOMPARE(hours->text(), text);
        previewAndCheckReading("hoursEdit", text, message);
    }

private:
    // Presses Preview It with `box` holding `text`: a run starts when `message` is empty,
    // otherwise that message is shown and the failing box gets the focus.
    void previewAndCheckReading(const QString& box, const QString& text, const QString& message) {
        // Initials set to ZZ show whether the run read the fields: they reach m_settings only when
        // every box is accepted.
        setBox("initialsEdit", "ZZ");
        // An accepted run opens a results window; a rejected one shows a message, answered Ok
        // here.
        if (message.isEmpty())
            finishNextRun();
        else
            MessageBox::SetNextAnswer(QMessageBox::Ok);
        click("previewButton");

        if (message.isEmpty()) {
            QCOMPARE(m_resultTitles.size(), 1);
            // Preview asks for no confirmation, so no message box may have been answered.
            QVERIFY(MessageBox::TakeAnsweredTexts().isEmpty());
            QCOMPARE(m_settings.cameraInitials, "ZZ");
            // A run never writes the fields back.
            QCOMPARE(Child<QLineEdit>(*m_window, box.toLatin1().constData())->text(), text);
            return;
        }
        QCOMPARE(MessageBox::TakeAnsweredTexts(), QStringList{message});
        QVERIFY(m_resultTitles.isEmpty());
        // Fields after the failing box are not read.
        QCOMPARE(m_settings.cameraInitials, "MV");
        auto* failing = Child<QLineEdit>(*m_window, box.toLatin1().constData());
        // The failing box takes the focus with all its text selected, ready to be typed over.
        QCOMPARE(m_window->focusWidget(), failing);
        QCOMPARE(failing->selectedText(), failing->text());
    }

private slots:

    void previewOfThreeFilesShowsBatchTextAndTouchesNothing() {
        TempDir dir;
        for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "MOV_0003.AVI"})
            WriteFile(dir / name, name, kShot);
        // The blank line and the spaces before the third path must not add a command: three paths
        // give three commands.
        Child<QPlainTextEdit>(*m_window, "listEdit")
            ->setPlainText(QString::fromStdString((dir / "IMG_0001.JPG") + "\n" +
                                                  (dir / "IMG_0002.JPG") + "\n\n  " +
                                                  (dir / "MOV_0003.AVI")));
        // 15:28:02 plus 2 minutes 10 seconds gives 15:30:12, seen as 20080712_153012 in the
        // expected names.
        setBox("minutesEdit", "2");
        setBox("secondsEdit", "10");
        finishNextRun();
        click("previewButton");

        QCOMPARE(m_resultTitles.size(), 1);
        const QStringList shown = m_resultTitles.first().split('|');
        QCOMPARE(shown[0], QStringLiteral("All 3 Batch Commands Created!"));
        QVERIFY(shown[1].startsWith("REM Here are the commands"));
        QVERIFY(
            shown[1].contains("ren \"IMG_0002.JPG\" \"20080712_153012_MV_0002.JPG\"\nREM copy \"" +
                              QString::fromStdString(dir / "IMG_0002.JPG") + "\" \""));
        QVERIFY(shown[1].contains("ren \"MOV_0003.AVI\" \"20080712_153012_MV_0003.AVI\""));
        // A preview renames nothing and leaves the main window open.
        QCOMPARE(dir.Names(),
                 (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG", "MOV_0003.AVI"}));
        QVERIFY(m_window->isVisible());
    }

    void renameItAsksFirstAndRenamesOnlyOnOk() {
        TempDir dir;
        WriteFile(dir / "DSC01234.jpg", "photo", kShot);
        Child<QPlainTextEdit>(*m_window, "listEdit")
            ->setPlainText(QString::fromStdString(dir / "DSC01234.jpg"));

        // Cancel at the confirmation leaves the file as it was and opens no results window.
        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        click("renameButton");
        QCOMPARE(MessageBox::TakeAnsweredTexts().size(), 1);
        QCOMPARE(dir.Names(), std::vector<std::string>{"DSC01234.jpg"});

        MessageBox::SetNextAnswer(QMessageBox::Ok);
        finishNextRun();
        click("renameButton");
        QCOMPARE(m_resultTitles.value(0).section('|', 0, 0),
                 QStringLiteral("All 1 Files Renamed!"));
        // No offsets, so the name carries kShot's own time; DSC01234 keeps 01234 and the
        // lower-case extension.
        QCOMPARE(ReadFile(dir / "20080712_152802_MV_01234.jpg"), "photo");
        // The rename was recorded for undo before it was made; the cancelled one was not.
        const std::vector<std::string> runs = ListRuns(m_clocks.JournalFolder());
        QCOMPARE(runs.size(), std::size_t{1});
        JournalContents run;
        int error = 0;
        // ReadRun fills run and reports failure through error; it must succeed for the only
        // recorded run.
        QVERIFY(ReadRun(m_clocks.JournalFolder(), runs[0], run, error));
        QCOMPARE(run.changes.size(), std::size_t{1});
        QCOMPARE(run.changes[0].oldPath, dir / "DSC01234.jpg");
        QCOMPARE(run.changes[0].newPath, dir / "20080712_152802_MV_01234.jpg");
        // The list keeps naming the old paths.
        QCOMPARE(ListText(*m_window), QString::fromStdString(dir / "DSC01234.jpg"));
    }

    // Hours out of range and days out of range together: only the hours message appears, and the
    // focus goes to hours.
    void originalFieldsAreReadBeforeTheDays() {
        setBox("hoursEdit", "25");
        setBox("daysEdit", "99999");
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        click("previewButton");
        QCOMPARE(MessageBox::TakeAnsweredTexts(),
                 QStringList{"Please enter an integer between 0 and 24."});
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("hoursEdit"));
    }

    // The warning says the run can be taken back, unless its journal could not be written.
    void confirmationSaysWhetherTheRunCanBeTakenBack() {
        // Message box text uses \r\n line ends.
        const QString undoable =
            "Are you sure you want to rename the files?\r\n\r\nAs soon as you select OK, the "
            "renaming will start.\r\nIf it was a mistake, Undo... takes the whole run back,\r\nor "
            "close the window to stop it before it gets too far.";
        const QString noWayBack =
            "Are you sure you want to rename the files?\r\n\r\nAs soon as you select OK, the "
            "renaming will start,\r\nand you won't be able to undo it!  Though if you're\r\nquick, "
            "you can close the window before it gets too far.";
        TempDir dir;
        WriteFile(dir / "file", "", kShot);
        struct Case {
            std::string journals;
            QString text;
        };
        // The clock folder and a folder not made yet can take a journal; a path below a plain file
        // and an empty path cannot.
        const Case cases[] = {{m_clocks.JournalFolder(), undoable},
                              {dir / "not-yet/stampwright", undoable},
                              {dir / "file/stampwright", noWayBack},
                              {"", noWayBack}};
        // Each case builds its own window on its own services and cancels at the confirmation, so
        // nothing is renamed.
        for (const Case& c : cases) {
            RunServices services = m_clocks.Services();
            services.journalFolder = c.journals;
            CStampDlg window(m_settings, services);
            window.show();
            MessageBox::SetNextAnswer(QMessageBox::Cancel);
            QTest::mouseClick(Child<QPushButton>(window, "renameButton"), Qt::LeftButton);
            QCOMPARE(MessageBox::TakeAnsweredTexts(), QStringList{c.text});
        }
        // Asking whether the journal can be written must not create the folder.
        QVERIFY(!std::filesystem::exists(dir / "not-yet"));
    }

    void confirmationComesBeforeValidation() {
        setBox("hoursEdit", "25");
        // Two answers are queued: one for the confirmation, one for the hours message.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        click("renameButton");
        const QStringList texts = MessageBox::TakeAnsweredTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith("Are you sure you want to rename the files?\r\n\r\n"));
        QCOMPARE(texts[1], QStringLiteral("Please enter an integer between 0 and 24."));
        QVERIFY(m_resultTitles.isEmpty());
    }

    void closingTheResultsWindowPartWayLeavesTheRestUntouched() {
        TempDir dir;
        QString list;
        // File i holds the text of i and the time kShot + i, so content 5 belongs to serial 1005.
        for (int i = 0; i < 300; ++i) {
            const std::string path = dir / ("IMG_" + std::to_string(1000 + i) + ".JPG");
            WriteFile(path, std::to_string(i), kShot + i);
            list += QString::fromStdString(path) + "\n";
        }
        Child<QPlainTextEdit>(*m_window, "listEdit")->setPlainText(list);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        WhenModalOpens([&dir] {
            auto* results = OpenModal<CResultsDlg>();
            QVERIFY(results != nullptr);
            // Closing once fewer than 298 jobs remain means at least three were handled.
            QTRY_VERIFY(results->Queue().Count() < 298);
            results->close();
        });
        click("renameButton");

        const std::vector<std::string> names = dir.Names();
        // No file may be lost or added, renamed or not.
        QCOMPARE(names.size(), 300u);
        const auto untouched = std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.rfind("IMG_", 0) == 0;
        });
        QVERIFY2(untouched > 0 && untouched < 298, std::to_string(untouched).c_str());
        // Each file's content leads back to its serial: content "5" gives 1005, which must appear
        // in its name before or after renaming.
        for (const std::string& name : names) {
            const std::string content = ReadFile(dir / name);
            const std::string serial = std::to_string(1000 + std::stoi(content));
            QVERIFY2(name.find(serial) != std::string::npos, name.c_str());
        }
    }

    void enterInANumberBoxPreviewsAndInTheListAddsALine() {
        // An empty list never reaches an "All " title, so the wait is cut to 1500 ms.
        finishNextRun(1500);
        QTest::keyClick(Child<QLineEdit>(*m_window, "hoursEdit"), Qt::Key_Return);
        QCOMPARE(m_resultTitles.size(), 1);
        QVERIFY2(m_resultTitles[0].startsWith("Results as a Batch File|REM Here are"),
                 "an empty run keeps its caption and shows the header");

        auto* list = Child<QPlainTextEdit>(*m_window, "listEdit");
        list->setPlainText("a");
        list->moveCursor(QTextCursor::End);
        // In the list Enter inserts a new line instead of starting a preview.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClicks(list, "b");
        QCOMPARE(list->toPlainText(), QStringLiteral("a\nb"));
    }

    void keysThatQuit_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("keysym");
        QTest::newRow("Esc in a number box")
            << "hoursEdit" << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0u;
        QTest::newRow("Esc in the list")
            << "listEdit" << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0u;
        QTest::newRow("Ctrl+Pause in the list")
            << "listEdit" << int(Qt::Key_Pause) << int(Qt::ControlModifier) << 0u;
        QTest::newRow("Ctrl+Break in the list as X11 sends it")
            << "listEdit" << 0 << int(Qt::ControlModifier) << kX11Break;
    }

    void keysThatQuit() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, keysym);
        PressKey(*Child<QWidget>(*m_window, control.toLatin1().constData()), key,
                 Qt::KeyboardModifiers(modifiers), keysym);
        // The window is hidden and rejected, ending it like Quit.
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
    }

    void tabVisitsTheTabStopsInLayoutOrder() {
        QStringList visited;
        // 18 presses visit every tab stop once and wrap back to the list.
        for (int i = 0; i < 18; ++i) {
            QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab);
            visited.append(m_window->focusWidget()->objectName());
        }
        // The camera clock's controls and the event's cameras come after the original ones.
        QCOMPARE(
            visited,
            (QStringList{"browseButton", "appendButton", "hoursEdit", "minutesEdit", "secondsEdit",
                         "addRadio", "initialsEdit", "previewButton", "renameButton", "quitButton",
                         "helpButton", "shootingTimeCheck", "daysEdit", "clockPhotoButton",
                         "undoButton", "writeRecordedCheck", "matchButton", "listEdit"}));
        // Shift+Tab from the list goes back to the last button.
        QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("matchButton"));

        // With subtract checked, Tab reaches subtractRadio instead of addRadio, since Qt gives an
        // exclusive radio group one tab stop at its checked button.
        Child<QRadioButton>(*m_window, "subtractRadio")->setChecked(true);
        Child<QLineEdit>(*m_window, "secondsEdit")->setFocus();
        QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("subtractRadio"));
        QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("initialsEdit"));
    }

    // The rows added below the original controls fit the window, and no control covers
    // another; a group box frames the controls inside it.
    void noControlCoversAnother() {
        QList<QWidget*> controls;
        // Only direct children are checked; group boxes are skipped because their frame encloses
        // the controls inside, and hidden controls take no room.
        for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QGroupBox*>(child) != nullptr || !child->isVisibleTo(m_window.get()))
                continue;
            QVERIFY2(m_window->rect().contains(child->geometry()), qPrintable(child->objectName()));
            controls.append(child);
        }
        // Every pair is compared once, j > i, and the failure names both controls.
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
    }

    void ctrlTabTypesATabInTheList() {
        auto* list = Child<QPlainTextEdit>(*m_window, "listEdit");
        QTest::keyClicks(list, "a");
        // Ctrl+Tab inserts a tab character and keeps the focus in the list, where plain Tab would
        // move on.
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(list, "b");
        QCOMPARE(list->toPlainText(), QStringLiteral("a\tb"));
        QCOMPARE(m_window->focusWidget(), list);
    }

    void numberBoxesTakeOnlyDigits() {
        auto* hours = Child<QLineEdit>(*m_window, "hoursEdit");
        hours->clear();
        // Typed letters, signs and spaces are dropped: "1a+ 2" becomes "12".
        QTest::keyClicks(hours, "1a+ 2");
        QCOMPARE(hours->text(), QStringLiteral("12"));
    }

    void browseSortsAndRemembersTheDirectory() {
        // Browse reads the boxes first and writes them back in normal form, so "007" is shown as
        // "7" afterwards.
        setBox("hoursEdit", "007");
        FileChooser::SetNextSelection(QStringList{"/Pics/B.jpg", "/Pics/a.jpg", "/Pics/C.JPG"});
        click("browseButton");
        // The chosen files are sorted without regard to case: a, B, C.
        QCOMPARE(ListText(*m_window), QStringLiteral("/Pics/a.jpg\n/Pics/B.jpg\n/Pics/C.JPG"));
        // The directory of the first chosen file is remembered with its trailing slash.
        QCOMPARE(m_settings.directory, "/Pics/");
        QCOMPARE(Child<QLineEdit>(*m_window, "hoursEdit")->text(), QStringLiteral("7"));

        FileChooser::SetNextSelection(QStringList{"/Other/z.jpg"});
        click("appendButton");
        QCOMPARE(ListText(*m_window),
                 QStringLiteral("/Pics/a.jpg\n/Pics/B.jpg\n/Pics/C.JPG\n/Other/z.jpg"));
        // Appending to a list that has lines keeps the remembered directory.
        QCOMPARE(m_settings.directory, "/Pics/");

        // nullopt stands for a cancelled chooser, which leaves the list untouched.
        FileChooser::SetNextSelection(std::nullopt);
        click("browseButton");
        QCOMPARE(ListText(*m_window),
                 QStringLiteral("/Pics/a.jpg\n/Pics/B.jpg\n/Pics/C.JPG\n/Other/z.jpg"));
    }

    // An empty list makes Append behave like Browse and remember the new directory.
    void appendOntoAClearedListStartsTheDirectoryAgain() {
        m_settings.directory = "/Pics/";
        FileChooser::SetNextSelection(QStringList{"/New/x.jpg"});
        click("appendButton");
        QCOMPARE(m_settings.directory, "/New/");
        QCOMPARE(ListText(*m_window), QStringLiteral("/New/x.jpg"));
    }

    void droppedFilesJoinTheListLikeAppendedOnes_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("directory");
        // Dropped files are sorted like chosen ones and decoded from their URLs, so C%25 becomes
        // C% and %20 a space. Only a drop onto an empty list changes the remembered directory.
        QTest::newRow("onto an empty list") << ""
                                            << "/Pics/a b.jpg\n/Pics/C%.JPG"
                                            << "/Pics/";
        QTest::newRow("after a typed line") << "/x.jpg"
                                            << "/x.jpg\n/Pics/a b.jpg\n/Pics/C%.JPG"
                                            << "/Old/";
    }

    void droppedFilesJoinTheListLikeAppendedOnes() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, directory);
        m_settings.directory = "/Old/";
        auto* list = Child<QPlainTextEdit>(*m_window, "listEdit");
        list->setPlainText(before);
        QMimeData files; // as a file manager sends them: URLs, and the URLs again as text
        files.setUrls({QUrl::fromLocalFile("/Pics/C%.JPG"), QUrl::fromLocalFile("/Pics/a b.jpg")});
        files.setText("file:///Pics/C%25.JPG\nfile:///Pics/a%20b.jpg");
        // The URLs must win over the text copy, which would otherwise paste the encoded URLs.
        Drop(*list, files);
        QCOMPARE(list->toPlainText(), after);
        QCOMPARE(QString::fromStdString(m_settings.directory), directory);
    }

    // Without local file URLs a drop is plain text: nothing is sorted or decoded, and the
    // directory stays empty.
    void droppedTextIsInsertedAsText_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("plain text") << QList<QUrl>{};
        QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.org/IMG_1.JPG")};
    }

    void droppedTextIsInsertedAsText() {
        QFETCH(QList<QUrl>, urls);
        auto* list = Child<QPlainTextEdit>(*m_window, "listEdit");
        QMimeData text;
        text.setUrls(urls);
        text.setText("/typed/IMG_1.JPG");
        Drop(*list, text);
        QCOMPARE(list->toPlainText(), QStringLiteral("/typed/IMG_1.JPG"));
        QCOMPARE(m_settings.directory, "");
    }

    void invalidTimeKeepsTheChooserClosed() {
        // Hours out of range must stop Browse before the chooser opens.
        setBox("hoursEdit", "25");
        FileChooser::SetNextSelection(QStringList{"/Pics/a.jpg"});
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        click("browseButton");
        QCOMPARE(ListText(*m_window), QString());
        QCOMPARE(MessageBox::TakeAnsweredTexts().size(), 1);
        setBox("hoursEdit", "1");
        click("browseButton");
        // The first click took no selection from the queue.
        QCOMPARE(ListText(*m_window), QStringLiteral("/Pics/a.jpg"));
    }
};

// Supplies main, creating the Qt application and running every private slot as a test.
QTEST_MAIN(StampDlgTest)
#include "stamp_dlg_test.moc"
