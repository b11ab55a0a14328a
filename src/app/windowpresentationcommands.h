// The window's presentation: the preview's full screen and the sidebar's pin, their commands,
// and the desktop's full screen kept in step with them. The window asks the desktop for full
// screen through windowFullScreenRequested and reports what the desktop did.
#pragma once

#include "windowpresentationrules.h"

#include <QObject>

class MainWindowState;
class WindowCommandRegistry;

class WindowPresentationCommands : public QObject
{
    Q_OBJECT

public:
    WindowPresentationCommands(MainWindowState &state, WindowCommandRegistry &commands,
                               const WindowPresentationRules &rules, QObject *parent = nullptr);

    void enterPreviewFullscreen();
    void exitPreviewFullscreen();
    void toggleSidebar();
    // The desktop put the window into full screen or took it out.
    void windowFullScreenChanged(bool isFullScreen);

Q_SIGNALS:
    void windowFullScreenRequested(bool fullScreen);

private:
    MainWindowState &m_state;
    const WindowPresentationRules &m_rules;
};
