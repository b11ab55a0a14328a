// Whether the desktop's menus and keys address a window now, answered by the window.
#pragma once

class CommandTargetWindow
{
public:
    virtual ~CommandTargetWindow() = default;

    virtual bool isCommandTargetWindow() const = 0;
};
