#include "placement.h"

#include "frame_extents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace stampwright {
namespace {

int PlaceAlong(int referenceStart, int referenceEnd, int areaStart, int areaEnd, int size) {
    int start = (referenceStart + referenceEnd) / 2 - size / 2;
    if (start < areaStart)
        start = areaStart;
    else if (start + size > areaEnd)
        start = areaEnd - size;
    return start;
}

ScreenRect FromQRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

std::optional<FrameMargins> KnownFrame(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (outer == inner)
        return std::nullopt;
    return FrameMargins{inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

// A window not yet shown has no frame to measure. The window manager can say what it will
// add; failing that, the owner's frame is the best guess, as both are decorated alike.
FrameMargins FrameOf(QWidget& window, const QWidget* owner) {
    if (std::optional<FrameMargins> own = KnownFrame(window))
        return *own;
    if (std::optional<FrameMargins> promised = RequestFrameExtents(window))
        return *promised;
    if (owner != nullptr)
        return KnownFrame(*owner).value_or(FrameMargins{});
    return {};
}

} // namespace

ScreenPoint PlaceWindow(const ScreenRect& reference, const ScreenRect& area, int width,
                        int height) {
    return {PlaceAlong(reference.left, reference.right, area.left, area.right, width),
            PlaceAlong(reference.top, reference.bottom, area.top, area.bottom, height)};
}

ScreenPoint PlaceFramedWindow(const ScreenRect& reference, const ScreenRect& area, int clientWidth,
                              int clientHeight, const FrameMargins& frame) {
    return PlaceWindow(reference, area, clientWidth + frame.left + frame.right,
                       clientHeight + frame.top + frame.bottom);
}

void CentreWindow(QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    ScreenRect reference;
    ScreenRect area;
    if (owner != nullptr && owner->isVisible() && !owner->isMinimized()) {
        reference = FromQRect(owner->frameGeometry());
        const QScreen* screen = QGuiApplication::screenAt(owner->frameGeometry().center());
        area = FromQRect((screen ? screen : owner->screen())->availableGeometry());
    } else {
        reference = area = FromQRect(QGuiApplication::primaryScreen()->availableGeometry());
    }
    const FrameMargins frame = FrameOf(window, owner);
    const ScreenPoint at =
        PlaceFramedWindow(reference, area, window.width(), window.height(), frame);
    // The client area is placed, not the frame: before the window is mapped Qt knows no frame
    // to subtract, so move() would put the client area where the frame should go.
    window.setGeometry(at.x + frame.left, at.y + frame.top, window.width(), window.height());
}

} // namespace stampwright
