// What a window's document and package allow its presentation, answered by the window: an
// exported package may leave the sidebar or the full screen out.
#pragma once

class WindowPresentationRules
{
public:
    virtual ~WindowPresentationRules() = default;

    virtual bool hasDocument() const = 0;
    // The window's layout has a sidebar to pin.
    virtual bool showsSidebar() const = 0;
    // The sidebar and full-screen commands are offered.
    virtual bool offersSidebarCommand() const = 0;
    virtual bool offersFullscreen() const = 0;
    // A desktop window shows this one (the desktop's full screen can be asked for).
    virtual bool hasHostWindow() const = 0;
};
