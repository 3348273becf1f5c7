#pragma once

#include "file_fixture.h"
#include "posix_file_system.h"
#include "run_services.h"

#include <QWidget>
#include <cstdint>
#include <memory>

namespace stampwright::testing {

// A tick count the test moves by hand, a fixed wall clock, the real file system and a
// journal folder of its own.
class FakeClocks {
public:
    FakeClocks();

    RunServices Services();
    std::string JournalFolder() const { return m_journals->Path(); }
    void Advance(std::uint32_t milliseconds) { *m_ticks += milliseconds; }
    // Every later reading of the tick count moves on by this much first.
    void AdvanceOnEveryReading(std::uint32_t milliseconds) { *m_step = milliseconds; }

private:
    std::shared_ptr<std::uint32_t> m_ticks;
    std::shared_ptr<std::uint32_t> m_step;
    PosixFileSystem m_fileSystem;
    std::shared_ptr<TempDir> m_journals;
};

// The control of `window` with this object name; the test ends if there is none.
template <class Widget> Widget* Child(QWidget& window, const char* name);

// The modal window that is open now, of the given type; null if none.
template <class Window> Window* OpenModal();

// Runs `action` once the event loop runs again: how a test answers a modal window that the
// code under test opens with exec().
void WhenModalOpens(std::function<void()> action);

// The keysym X11 sends for Ctrl+Pause.
constexpr quint32 kX11Break = 0xff6b;

// Presses and releases a key on `widget`. A non-zero keysym sends the key as the X11
// platform delivers it: Qt key `key` (0 for keys Qt has no code for) carrying that keysym.
void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, quint32 keysym);

// Delivers one event of the window's current timer, as the timer would.
void FireTimer(QObject& window, int timerId);

} // namespace stampwright::testing

#include <QApplication>

template <class Widget> Widget* stampwright::testing::Child(QWidget& window, const char* name) {
    auto* child = window.findChild<Widget*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no control %s", name);
    return child;
}

template <class Window> Window* stampwright::testing::OpenModal() {
    return qobject_cast<Window*>(QApplication::activeModalWidget());
}
