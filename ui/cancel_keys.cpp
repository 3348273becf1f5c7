#include "cancel_keys.h"

#include <QKeyEvent>

namespace stampwright {
namespace {

// X11 sends this keysym when Pause is pressed with Ctrl; the keyboard never sends it alone.
constexpr quint32 kX11BreakKeysym = 0xff6b;

} // namespace

bool IsCtrlBreak(const QKeyEvent& key) {
    if (key.nativeVirtualKey() == kX11BreakKeysym)
        return true;
    return (key.key() == Qt::Key_Pause || key.key() == Qt::Key_Cancel) &&
           key.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace stampwright
