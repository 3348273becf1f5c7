/*
 * Checks that the program's windows give screen readers a name for each control through
 * QAccessible. AccessibleName asks Qt's accessibility interface for a widget's Name text. Controls
 * gathers the buttons, line edits, plain text edits and tree views among a window's children, and
 * CheckEveryControlIsNamed fails on any of them that has no name, reporting its object name. The
 * test class builds each window with fake clocks and shared settings: one data-driven slot
 * compares chosen main-window controls to their expected names, and the other walks the controls
 * of all five windows.
 */
#include "about_box.h"
#include "event_cameras_dlg.h"
#include "recent_runs_dlg.h"
#include "results_dlg.h"
#include "stamp_dlg.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QtTest>

using namespace stampwright;
using stampwright::testing::FakeClocks;

namespace {

// With no interface for the widget the name is empty, so such a widget counts as unnamed.
QString AccessibleName(QWidget& widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

// The controls a person works with: every one must be named for a screen reader.
QList<QWidget*> Controls(QWidget& window) {
    QList<QWidget*> controls;
    // findChildren searches nested children too, so controls inside frames and layouts are found;
    // labels and other display-only widgets are left out.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
            qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QTreeView*>(child))
            controls.append(child);
    return controls;
}

void CheckEveryControlIsNamed(QWidget& window) {
    const QList<QWidget*> controls = Controls(window);
    // A window with no such controls fails here, so the loop below cannot pass for want of
    // anything to check.
    QVERIFY(!controls.isEmpty());
    for (QWidget* control : controls)
        QVERIFY2(!AccessibleName(*control).isEmpty(), qPrintable(control->objectName()));
}

} // namespace

// Each slot builds its windows fresh from the same fake clocks and settings.
class AccessibilityTest : public QObject {
    Q_OBJECT

    FakeClocks m_clocks;
    AppSettings m_settings{"", "MV"};

private slots:
    // Each box is named by the label beside it, each button by its text without the mnemonic.
    void mainWindowControlsCarryTheirVisibleNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // The row's name is the text of the label beside the box, and it keeps that label's colon
        // or ellipsis as shown, as in "Hours:" and "Clock Photo...".
        QTest::newRow("list") << "listEdit"
                              << "List of Files to Process";
        QTest::newRow("hours") << "hoursEdit"
                               << "Hours:";
        QTest::newRow("minutes") << "minutesEdit"
                                 << "Minutes:";
        QTest::newRow("seconds") << "secondsEdit"
                                 << "Seconds:";
        QTest::newRow("initials") << "initialsEdit"
                                  << "Initials to Identify Camera";
        QTest::newRow("subtract") << "subtractRadio"
                                  << "Subtract";
        QTest::newRow("preview") << "previewButton"
                                 << "Preview It";
        QTest::newRow("check box") << "shootingTimeCheck"
                                   << "Use the shooting time recorded in each file";
        QTest::newRow("days") << "daysEdit"
                              << "Days:";
        QTest::newRow("clock photo") << "clockPhotoButton"
                                     << "Clock Photo...";
        QTest::newRow("undo") << "undoButton"
                              << "Undo...";
        QTest::newRow("correction") << "writeRecordedCheck"
                                    << "Also correct the time inside the files";
        QTest::newRow("match cameras") << "matchButton"
                                       << "Match Cameras...";
    }

    void mainWindowControlsCarryTheirVisibleNames() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        // The window is not shown; names must be available right after construction.
        CStampDlg window(m_settings, m_clocks.Services());
        auto* widget = window.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(AccessibleName(*widget), name);
    }

    void everyControlOfEveryWindowIsNamed() {
        CStampDlg main(m_settings, m_clocks.Services());
        CheckEveryControlIsNamed(main);
        // One RefreshTiming serves the results, recent runs and event cameras windows, each of
        // which takes one.
        RefreshTiming timing;
        CResultsDlg results(RunMode::Batch, m_clocks.Services(), timing);
        CheckEveryControlIsNamed(results);
        CAboutBox about;
        CheckEveryControlIsNamed(about);
        CRecentRunsDlg runs(m_clocks.Services(), timing);
        CheckEveryControlIsNamed(runs);
        CEventCamerasDlg cameras(m_settings, m_clocks.Services(), timing, QStringLiteral("AB"));
        CheckEveryControlIsNamed(cameras);
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include brings in the code
// generated for the Q_OBJECT class in this file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
