#pragma once

class QKeyEvent;

namespace stampwright {

// Ctrl+Break as it really arrives: Qt's Pause or Cancel key with Ctrl held, or, on X11, the
// keysym Break (which Qt 6.4 delivers as key 0 carrying only that native keysym).
bool IsCtrlBreak(const QKeyEvent& key);

} // namespace stampwright
