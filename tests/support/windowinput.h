// Input sent to a window as the application delivers it, for tests of event monitors, and a
// counter of what got through to the window past them.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWindow>

namespace sarn::test {

// Counts the presses, moves, releases, scrolls and key presses that reached the window.
class DeliveredInput : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        count += type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                 type == QEvent::MouseButtonRelease || type == QEvent::Wheel ||
                 type == QEvent::KeyPress;
        return false;
    }
};

// A press, release or move of the left button (a move carries no button of its own).
inline void sendMouse(QWindow &window, QEvent::Type type, QPointF position,
                      Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, position, position, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

inline void sendWheel(QWindow &window, QPointF position)
{
    QWheelEvent event(position, position, {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

inline void sendKey(QWindow &window, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace sarn::test
