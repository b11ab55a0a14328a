// The window's presentation: the preview's full screen and the sidebar's pin, their commands,
// and the desktop's full screen kept in step with them. The window asks the desktop for full
// screen through windowFullScreenRequested and reports what the desktop did.
#pragma once

#include <QObject>

#include <functional>

class MainWindowState;
class WindowCommandRegistry;

class WindowPresentationCommands : public QObject
{
    Q_OBJECT

public:
    // What the window's document and package allow; an exported package may leave the sidebar or
    // the full screen out.
    struct Rules
    {
        std::function<bool()> hasDocument;
        // The window's layout has a sidebar to pin.
        std::function<bool()> showsSidebar;
        // The sidebar and full-screen commands are offered.
        std::function<bool()> offersSidebarCommand;
        std::function<bool()> allowsFullscreen;
        // A desktop window shows this one (the desktop's full screen can be asked for).
        std::function<bool()> hasHostWindow;
    };

    WindowPresentationCommands(MainWindowState &state, WindowCommandRegistry &commands, Rules rules,
                               QObject *parent = nullptr);

    void enterPreviewFullscreen();
    void exitPreviewFullscreen();
    void toggleSidebar();
    // The desktop put the window into full screen or took it out.
    void windowFullScreenChanged(bool isFullScreen);

Q_SIGNALS:
    void windowFullScreenRequested(bool fullScreen);

private:
    MainWindowState &m_state;
    Rules m_rules;
};
