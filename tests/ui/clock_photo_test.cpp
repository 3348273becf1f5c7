/*
 * Tests the window that works out a time change from a photo of a clock. The main window's Clock
 * Photo button asks FileChooser for a file, then opens CClockPhotoDlg with that file's recorded or
 * modification time; on OK the window writes the difference into the days, hours, minutes and
 * seconds boxes and the Add or Subtract choice. Each test queues the chooser's answer and
 * registers a WhenModalOpens callback before clicking, because the click returns only once the
 * modal window has closed. RecordsOneTime supplies the recorded time, and CrashingPreviews stands
 * for a decoder that dies. LoadClockPicture is checked separately for fitting a picture into a
 * given room with its aspect kept and for giving a null image when a file cannot be shown.
 */
#include "clock_photo_dlg.h"
#include "clock_picture.h"
#include "file_chooser.h"
#include "file_fixture.h"
#include "preview_images.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>
#include <cstdlib>
#include <map>

using namespace stampwright;
using stampwright::testing::Child;
using stampwright::testing::FakeClocks;
using stampwright::testing::OpenModal;
using stampwright::testing::TempDir;
using stampwright::testing::Utc;
using stampwright::testing::WhenModalOpens;
using stampwright::testing::WriteFile;

namespace {

// The shooting time every file records.
class RecordsOneTime : public RecordedTimeReader {
public:
    // Empty means every Read gives nullopt; fillsTheTimeChange sets it before the window reads it.
    std::optional<RecordedTime> time;
    std::optional<RecordedTime> Read(const std::string&) override { return time; }
};

// A decoder that dies on the file, as one may on a hostile raw file.
class CrashingPreviews : public PreviewReader {
public:
    // Calling abort ends whatever process runs it; picturesFitTheRoom still expects a null image
    // and a running test from this decoder.
    std::optional<std::string> LargestPreview(const std::string&) override { std::abort(); }
};

// Each channel may differ by at most 23, which allows for JPEG loss and the blending of scaling; a
// grey of 190 against an expected 200 passes.
bool Near(QRgb pixel, QRgb expected) {
    return std::abs(qRed(pixel) - qRed(expected)) < 24 &&
           std::abs(qGreen(pixel) - qGreen(expected)) < 24 &&
           std::abs(qBlue(pixel) - qBlue(expected)) < 24;
}

} // namespace

class ClockPhotoTest : public QObject {
    Q_OBJECT

public:
    // With TZ set to UTC, Utc() times and the date-times shown in the window agree; under another
    // zone every expected clock value would move by the local offset.
    ClockPhotoTest() {
        qputenv("TZ", "UTC");
        tzset();
    }

private slots:
    // The time change the window works out, what OK writes into the main window's boxes,
    // and that Cancel writes nothing.
    void fillsTheTimeChange_data() {
        QTest::addColumn<bool>("shootingTime"); // the main window's check box
        QTest::addColumn<QString>("photoTime");
        QTest::addColumn<QString>("clockShowed");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<bool>("ok");
        // The expected box texts in order, then "Add" or "Subtract" for the radio button that ends
        // up checked.
        QTest::addColumn<QStringList>("boxes"); // days, hours, minutes, seconds, Subtract?
        // The clock showed 2:10 more than the photo recorded, so the camera is behind and the
        // change is Add 0:02:10.
        QTest::newRow("2 min 10 s behind")
            << true << "Recorded: 2024-07-12 15:30:12"
            << "2024-07-12 15:32:22"
            << "Add 0 days 0:02:10" << true << QStringList{"0", "0", "2", "10", "Add"};
        // From 2000-01-01 00:00:05 to 2024-07-12 15:30:12 is 8766 days to the start of 2024, plus
        // 193 days to 12 July, which makes 8959 days, and 15:30:07.
        QTest::newRow("reset to 2000")
            << true << "Recorded: 2000-01-01 00:00:05"
            << "2024-07-12 15:30:12"
            << "Add 8959 days 15:30:07" << true << QStringList{"8959", "15", "30", "7", "Add"};
        // The clock showed less than the photo recorded, so the camera is fast and the change is
        // Subtract.
        QTest::newRow("fast camera")
            << true << "Recorded: 2024-07-12 15:32:22"
            << "2024-07-12 15:30:12"
            << "Subtract 0 days 0:02:10" << true << QStringList{"0", "0", "2", "10", "Subtract"};
        // The shift is still shown, but Cancel leaves every box at 0 and the choice at Add.
        QTest::newRow("cancelled")
            << true << "Recorded: 2024-07-12 15:30:12"
            << "2024-07-12 15:32:22"
            << "Add 0 days 0:02:10" << false << QStringList{"0", "0", "0", "0", "Add"};
        // With the box unchecked the runs take the modification time, and so does the window.
        QTest::newRow("modification time")
            << false << "Modified: 2008-07-12 15:28:02"
            << "2008-07-12 15:28:02"
            << "Add 0 days 0:00:00" << true << QStringList{"0", "0", "0", "0", "Add"};
        // Here OK is disabled, so even with ok true nothing is written and the boxes stay at their
        // defaults.
        QTest::newRow("too far apart") << true << "Recorded: 2024-07-12 15:30:12"
                                       << "1900-01-01 00:00:00"
                                       << "The clock and the photo are too far apart." << true
                                       << QStringList{"0", "0", "0", "0", "Add"};
    }

    void fillsTheTimeChange() {
        QFETCH(bool, shootingTime);
        QFETCH(QString, photoTime);
        QFETCH(QString, clockShowed);
        QFETCH(QString, shift);
        QFETCH(bool, ok);
        QFETCH(QStringList, boxes);
        TempDir dir;
        // The file is not a picture, so the window shows its no-picture text; its modification
        // time is what the window falls back to when the box is unchecked.
        WriteFile(dir / "IMG_0001.JPG", "not a picture", Utc(2008, 7, 12, 15, 28, 2));
        RecordsOneTime reader;
        // The recorded time is parsed from the expected label text after ": "; in the modification
        // time row the reader still records it, but with the box unchecked the window does not use
        // it.
        const QDateTime recorded =
            QDateTime::fromString(photoTime.section(": ", 1), "yyyy-MM-dd HH:mm:ss");
        reader.time = RecordedTime{recorded.date().year(),
                                   recorded.date().month(),
                                   recorded.date().day(),
                                   recorded.time().hour(),
                                   recorded.time().minute(),
                                   recorded.time().second(),
                                   false};
        FakeClocks clocks;
        RunServices services = clocks.Services();
        services.recordedTimes = &reader;
        AppSettings settings{"", "MV", shootingTime};
        CStampDlg window(settings, services);
        window.show();

        // The queued selection is taken by the next chooser, so it must be set before the click.
        FileChooser::SetNextSelection(QStringList{QString::fromStdString(dir / "IMG_0001.JPG")});
        QString shownPhotoTime, shownShift, noPicture;
        bool okEnabled = false;
        WhenModalOpens([&] {
            auto* clock = OpenModal<CClockPhotoDlg>();
            QVERIFY(clock != nullptr);
            // The guard rejects a window still open, so the click below returns even when a
            // QCOMPARE leaves the lambda early.
            const auto closeAfter = qScopeGuard([clock] {
                if (clock->isVisible())
                    clock->reject();
            });
            QCOMPARE(clock->windowTitle(), QStringLiteral("Time Change from a Clock Photo"));
            shownPhotoTime = Child<QLabel>(*clock, "photoTimeLabel")->text();
            noPicture = Child<QLabel>(*clock, "pictureLabel")->text();
            auto* edit = Child<QDateTimeEdit>(*clock, "clockEdit");
            // The editor starts at the recorded time when the box is checked, otherwise at the
            // file's modification time.
            QCOMPARE(edit->dateTime(),
                     recorded.isValid() && shootingTime
                         ? recorded
                         : QDateTime::fromSecsSinceEpoch(Utc(2008, 7, 12, 15, 28, 2)));
            edit->setDateTime(QDateTime::fromString(clockShowed, "yyyy-MM-dd HH:mm:ss"));
            shownShift = Child<QLabel>(*clock, "shiftLabel")->text();
            auto* okButton = Child<QPushButton>(*clock, "okButton");
            okEnabled = okButton->isEnabled();
            // OK is clicked only in rows that want it and only when it is enabled; otherwise the
            // guard's reject acts as Cancel.
            if (ok && okEnabled)
                QTest::mouseClick(okButton, Qt::LeftButton);
        });
        // This click blocks until the modal window closes, so the values captured inside the
        // callback are compared only afterwards.
        QTest::mouseClick(Child<QPushButton>(window, "clockPhotoButton"), Qt::LeftButton);

        QCOMPARE(shownPhotoTime, photoTime);
        QCOMPARE(noPicture, QStringLiteral("No picture can be shown for this file."));
        QCOMPARE(shownShift, shift);
        // OK is disabled exactly when the shift label carries the error text.
        QCOMPARE(okEnabled, !shift.startsWith("The clock"));
        const QStringList shown = {
            Child<QLineEdit>(window, "daysEdit")->text(),
            Child<QLineEdit>(window, "hoursEdit")->text(),
            Child<QLineEdit>(window, "minutesEdit")->text(),
            Child<QLineEdit>(window, "secondsEdit")->text(),
            Child<QRadioButton>(window, "subtractRadio")->isChecked() ? "Subtract" : "Add"};
        QCOMPARE(shown, boxes);
    }

    void cancellingTheChooserOpensNoWindow() {
        FakeClocks clocks;
        AppSettings settings{"", "MV"};
        CStampDlg window(settings, clocks.Services());
        window.show();
        // nullopt stands for a cancelled chooser.
        FileChooser::SetNextSelection(std::nullopt);
        bool opened = false;
        WhenModalOpens([&] { opened = OpenModal<CClockPhotoDlg>() != nullptr; });
        QTest::mouseClick(Child<QPushButton>(window, "clockPhotoButton"), Qt::LeftButton);
        // Lets any queued opening happen before the test checks that none did.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    // Pictures come from Qt's readers or the preview inside a raw file, fitted into the room
    // with their aspect kept; a file that cannot be shown, even one whose decoder crashes,
    // gives no picture and leaves this process running.
    void picturesFitTheRoom() {
        TempDir dir;
        // A 3000 x 1000 picture in a 600 x 600 room is scaled by 0.2, to 600 x 200.
        QImage wide(3000, 1000, QImage::Format_RGB32);
        wide.fill(QColor(0, 0, 255));
        QVERIFY(wide.save(QString::fromStdString(dir / "wide.jpg"), "JPEG", 95));
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(QColor(255, 255, 0));
        QVERIFY(small.save(QString::fromStdString(dir / "small.PNG")));
        // Grey pictures come out of the decoder in a format of their own.
        QImage grey(2000, 1200, QImage::Format_Grayscale8);
        grey.fill(200);
        QVERIFY(grey.save(QString::fromStdString(dir / "grey.JPG"), "JPEG", 95));
        // Random-looking bytes with a picture's extension: no reader can decode them.
        WriteFile(dir / "garbage.jpg", std::string(5000, '\x5a'), 0);
        EmbeddedPreviewReader previews;

        const QImage fitted =
            LoadClockPicture(QString::fromStdString(dir / "wide.jpg"), QSize(600, 600), &previews);
        QCOMPARE(fitted.size(), QSize(600, 200));
        QVERIFY(Near(fitted.pixel(300, 100), qRgb(0, 0, 255)));
        const QImage greyFitted =
            LoadClockPicture(QString::fromStdString(dir / "grey.JPG"), QSize(600, 600), nullptr);
        QCOMPARE(greyFitted.size(), QSize(600, 360));
        QVERIFY(Near(greyFitted.pixel(300, 180), qRgb(200, 200, 200)));
        const QImage unscaled =
            LoadClockPicture(QString::fromStdString(dir / "small.PNG"), QSize(600, 600), nullptr);
        // A picture smaller than the room is not enlarged; it keeps 40 x 30.
        QCOMPARE(unscaled.size(), QSize(40, 30));
        QCOMPARE(unscaled.pixel(20, 15), qRgb(255, 255, 0));
        // The sample is a red picture carrying a green preview of 160 x 120: a raw file is
        // shown by its preview.
        const QImage preview =
            LoadClockPicture(STAMPWRIGHT_SAMPLES "/green-preview.NEF", QSize(600, 600), &previews);
        QCOMPARE(preview.size(), QSize(160, 120));
        QVERIFY(Near(preview.pixel(80, 60), qRgb(0, 255, 0)));
        QVERIFY(LoadClockPicture(QString::fromStdString(dir / "garbage.jpg"), QSize(600, 600),
                                 &previews)
                    .isNull());
        CrashingPreviews crashing;
        // The decoder aborts on this file, yet the call returns a null image and the test goes on.
        QVERIFY(
            LoadClockPicture(STAMPWRIGHT_SAMPLES "/green-preview.NEF", QSize(600, 600), &crashing)
                .isNull());
    }

    void theWindowShowsThePicture() {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The picture is smaller than the label's room, so it is shown at its own 64 x 48 and the
        // no-picture text is cleared.
        CClockPhotoDlg clock(picture, Utc(2024, 7, 12, 15, 30, 12), true);
        auto* label = Child<QLabel>(clock, "pictureLabel");
        QCOMPARE(label->pixmap().size(), QSize(64, 48));
        QVERIFY(label->text().isEmpty());
        // 90061 s is 86400 + 3600 + 60 + 1, that is 1 day 1:01:01, and the negative sign gives
        // Subtract.
        QCOMPARE(DescribeShift(-90061), QStringLiteral("Subtract 1 days 1:01:01"));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include brings in the code
// generated for ClockPhotoTest.
QTEST_MAIN(ClockPhotoTest)
#include "clock_photo_test.moc"
