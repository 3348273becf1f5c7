/*
 * Test helpers for the UI tests. They provide a pair of clocks whose tick reading the test steers,
 * and they drive Qt widgets by hand by sending key and timer events synchronously and by deferring
 * a modal window's answer to the next event-loop pass.
 */
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <ctime>

namespace stampwright::testing {

FakeClocks::FakeClocks()
    : m_ticks(std::make_shared<std::uint32_t>(100000)), m_step(std::make_shared<std::uint32_t>(0)),
      m_journals(std::make_shared<TempDir>()) {}

RunServices FakeClocks::Services() {
    // Each reading first adds the step to the shared count and then returns it. The lambda shares
    // the counters, so Advance still reaches services taken earlier. The file system is passed by
    // address, so the services must not outlive this object.
    return {[ticks = m_ticks, step = m_step] { return *ticks += *step; },
            [] { return TimeValue{1230807787}; },
            &m_fileSystem,
            m_journals->Path(),
            nullptr,
            nullptr,
            nullptr,
            {}};
}

void WhenModalOpens(std::function<void()> action) {
    // A zero-delay single shot fires in whichever event loop runs next. That is the nested loop of
    // exec() once a modal window opens.
    QTimer::singleShot(0, std::move(action));
}

void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, quint32 keysym) {
    if (keysym == 0) {
        QTest::keyClick(&widget, Qt::Key(key), modifiers);
        return;
    }
    constexpr quint32 kControlMask = 4; // X11's modifier state bit for Ctrl
    const quint32 state = modifiers.testFlag(Qt::ControlModifier) ? kControlMask : 0;
    // The native scan code is 0, and the keysym and state ride on the event the way X11 delivers
    // them.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, 0, keysym, state);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, 0, keysym, state);
    QCoreApplication::sendEvent(&widget, &press);
    QCoreApplication::sendEvent(&widget, &release);
}

void FireTimer(QObject& window, int timerId) {
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace stampwright::testing
