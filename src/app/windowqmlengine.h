// The QML engine a window's own panels are shown with, answered by the window: none before the
// window is shown.
#pragma once

class QQmlEngine;

class WindowQmlEngine
{
public:
    virtual ~WindowQmlEngine() = default;

    virtual QQmlEngine *windowQmlEngine() const = 0;
};
