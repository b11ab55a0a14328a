// The desktop full screen of the main window, as projection mode asks for it.
#pragma once

class ProjectionModeWindow
{
public:
    virtual ~ProjectionModeWindow() = default;
    virtual bool isWindowFullScreen() const = 0;
    // Asks the desktop; the answer arrives as the window's state changes.
    virtual void setWindowFullScreen(bool fullScreen) = 0;
};
