/*
 * Checks window placement: PlaceWindow's centring and clamping through table-driven cases of plain
 * rectangles, PlaceFramedWindow with frame margins, and CentreWindow on real dialogs with and
 * without an owner that can be seen. Each pure case gives a reference rectangle, a work area and a
 * window size, and compares the returned top-left corner.
 */
#include "placement.h"
#include "ui_test_support.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using namespace stampwright;

// Lets ScreenRect be a column type in QTest data rows.
Q_DECLARE_METATYPE(stampwright::ScreenRect)

namespace {

// Within a pixel each way: the platform may add frame margins, and QRect's centre rounds.
bool Near(const QPoint& a, const QPoint& b) {
    // A Manhattan length of at most 2 allows one pixel off on each axis.
    return (a - b).manhattanLength() <= 2;
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placesAndClamps_data() {
        QTest::addColumn<ScreenRect>("reference");
        QTest::addColumn<ScreenRect>("area");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        const ScreenRect screen{0, 0, 1920, 1040};
        // The owner's centre is (500, 400); less half of 400 by 300 puts the corner at (300, 250).
        QTest::newRow("centred over owner")
            << ScreenRect{100, 100, 900, 700} << screen << 400 << 300 << 300 << 250;
        // 101/2 is 50 and 51/2 is 25, both truncated, so the corner is 50 - 25 = 25.
        QTest::newRow("odd sizes truncate")
            << ScreenRect{0, 0, 101, 101} << screen << 51 << 51 << 25 << 25;
        QTest::newRow("clamped left and top")
            << ScreenRect{-50, -40, 150, 60} << screen << 400 << 300 << 0 << 0;
        // The centre (1860, 995) would give (1660, 845); the right and bottom edges pull it back
        // to 1920 - 400 and 1040 - 300.
        QTest::newRow("clamped right and bottom")
            << ScreenRect{1800, 950, 1920, 1040} << screen << 400 << 300 << 1520 << 740;
        // Centre 2200 less 300 is 1900, left of the second monitor, so it clamps to 1920; 300 less
        // 100 gives 200.
        QTest::newRow("second monitor")
            << ScreenRect{2000, 100, 2400, 500} << ScreenRect{1920, 0, 3840, 1080} << 600 << 200
            << 1920 << 200;
        // Wider and taller than the area, the window keeps the area's left and top edges.
        QTest::newRow("larger than area keeps left edge")
            << screen << screen << 2000 << 1200 << 0 << 0;
        // -301/2 truncates to -150, not -151; less 50 gives -200.
        QTest::newRow("negative centre truncates toward zero")
            << ScreenRect{-301, -301, 0, 0} << ScreenRect{-1000, -1000, 0, 0} << 100 << 100 << -200
            << -200;
    }

    void placesAndClamps() {
        QFETCH(ScreenRect, reference);
        QFETCH(ScreenRect, area);
        QFETCH(int, width);
        QFETCH(int, height);
        const ScreenPoint at = PlaceWindow(reference, area, width, height);
        QFETCH(int, left);
        QFETCH(int, top);
        QCOMPARE(at.x, left);
        QCOMPARE(at.y, top);
    }

    // The window manager's frame is part of what is centred: a title bar of 20 px and a
    // border of 4 px below move the client area down, not the whole window 12 px up.
    void framedWindowIsCentredByItsOuterRectangle_data() {
        // The outer size is 402 by 324; centre (500, 400) less (201, 162) gives (299, 238), and
        // the clamped row is 1920 - 402 and 1040 - 324.
        QTest::addColumn<ScreenRect>("reference");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("centred over owner") << ScreenRect{100, 100, 900, 700} << 299 << 238;
        QTest::newRow("clamped by the outer size")
            << ScreenRect{1700, 900, 1920, 1040} << 1518 << 716;
    }

    void framedWindowIsCentredByItsOuterRectangle() {
        QFETCH(ScreenRect, reference);
        const ScreenPoint at = PlaceFramedWindow(reference, ScreenRect{0, 0, 1920, 1040}, 400, 300,
                                                 FrameMargins{1, 20, 1, 4});
        QFETCH(int, left);
        QFETCH(int, top);
        QCOMPARE(at.x, left);
        QCOMPARE(at.y, top);
    }

    void ownerlessWindowCentresOnPrimaryWorkArea() {
        // Without an owner, the primary screen's work area is the reference.
        QDialog window;
        window.resize(300, 200);
        CentreWindow(window);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(Near(window.frameGeometry().center(), area.center()));
    }

    void visibleOwnerIsTheReference() {
        QDialog owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        // Waits until shown, so the owner's frame geometry is the one the platform gave it.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog window(&owner);
        window.resize(100, 100);
        CentreWindow(window);
        QVERIFY(Near(window.frameGeometry().center(), owner.frameGeometry().center()));
    }

    void ownerThatCannotBeSeenIsNotTheReference_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimised") << true;
    }

    // An owner never shown and a minimised one both fall back to the primary screen's work area.
    void ownerThatCannotBeSeenIsNotTheReference() {
        QFETCH(bool, minimised);
        QDialog owner;
        owner.setGeometry(0, 0, 200, 200);
        if (minimised) {
            owner.showMinimized();
            QVERIFY(owner.isMinimized());
        }
        QDialog window(&owner);
        window.resize(100, 100);
        CentreWindow(window);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(Near(window.frameGeometry().center(), area.center()));
    }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
