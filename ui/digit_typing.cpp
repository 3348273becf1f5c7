#include "digit_typing.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace stampwright {
namespace {

// True for text that typing would insert and that holds anything but digits. Control
// characters (Backspace's) are not typed text: their keys keep working.
bool IsTypedNonDigit(const QString& text) {
    bool typed = false;
    bool nonDigit = false;
    for (const QChar c : text) {
        typed = typed || c.isPrint();
        nonDigit = nonDigit || c < u'0' || c > u'9';
    }
    return typed && nonDigit;
}

class DigitTypingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+V, Alt+letter and the like are commands, not typing.
            const bool command =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            return !command && IsTypedNonDigit(key->text());
        }
        if (event->type() == QEvent::InputMethod)
            return IsTypedNonDigit(static_cast<QInputMethodEvent*>(event)->commitString());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AllowOnlyDigitsTyped(QLineEdit& box) {
    box.setInputMethodHints(Qt::ImhDigitsOnly);
    box.installEventFilter(new DigitTypingFilter(&box));
}

} // namespace stampwright
