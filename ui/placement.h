#pragma once

class QWidget;

namespace stampwright {

// Screen rectangles with an exclusive right and bottom edge.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// What the window manager's frame adds on each side of a window's client area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Centres a window of the given size over `reference`, then pushes it back inside `area`,
// left and top edges first. The size never changes.
ScreenPoint PlaceWindow(const ScreenRect& reference, const ScreenRect& area, int width, int height);

// The outer frame's top-left corner for a window whose client area has the given size: the
// outer rectangle, frame included, is what is centred and kept inside the area.
ScreenPoint PlaceFramedWindow(const ScreenRect& reference, const ScreenRect& area, int clientWidth,
                              int clientHeight, const FrameMargins& frame);

// Centres a window over its owner when the owner is visible and not minimised (kept inside
// the owner's monitor), else over the primary monitor's work area. Call it before the window
// is first shown: its frame is then asked of the window manager, so it opens in place.
void CentreWindow(QWidget& window);

} // namespace stampwright
