#pragma once

#include "placement.h"

#include <optional>

class QWidget;

namespace stampwright {

// The frame the window manager will put around `window`, asked before the window is mapped
// (X11's _NET_REQUEST_FRAME_EXTENTS). Nothing on other platforms, without a window manager
// that answers, or when it does not answer within a moment.
std::optional<FrameMargins> RequestFrameExtents(QWidget& window);

} // namespace stampwright
