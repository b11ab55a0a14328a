// Input as a person gives it, through the X server (xdotool's test extension): the pointer moved
// and clicked, the wheel, keys and typed text land in the window as the desktop's would, and
// the window is resized from outside as a window manager does. Each call waits, with the
// window's event loop running, for xdotool to have sent it.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace sarn::soak {

class SoakXInput
{
public:
    // Runs xdotool with the arguments; false when it failed or took longer than a few seconds.
    static bool run(const QStringList &arguments);

    // Moves the pointer to the middle of the item, once it came to rest, and clicks there.
    static bool click(QQuickWindow *window, const QQuickItem *target);
    // Moves the pointer to the window's point and clicks, or only moves there.
    static bool clickAt(QQuickWindow *window, QPoint scenePoint, int button = 1);
    static bool moveTo(QQuickWindow *window, QPoint scenePoint);
    // Turns the wheel over the window's point: down (towards the end) or up, by `notches`.
    static bool wheel(QQuickWindow *window, QPoint scenePoint, bool down, int notches);
    // Keys in xdotool's names ("ctrl+alt+s", "Escape"), to the window with the focus.
    static bool key(const QString &keys);
    // Text typed key by key, to the window with the focus.
    static bool type(const QString &text);
    // Resizes the window from outside the program, as a window manager does.
    static bool resize(QQuickWindow *window, int width, int height);
};

} // namespace sarn::soak
