// How the main window presents the open document: the sidebar pinned open or not, the top-leading
// corner that brings the floating top bar in, the preview full screen and the desktop's full
// screen. This object is the only one that writes them; the window's commands and flows ask it.
// Properties notify only when they change.
#pragma once

#include <QObject>

class WindowPresentation : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isSidebarPinnedOpen READ isSidebarPinnedOpen NOTIFY isSidebarPinnedOpenChanged)
    Q_PROPERTY(bool isToolbarHotspotActive READ isToolbarHotspotActive NOTIFY isToolbarHotspotActiveChanged)
    Q_PROPERTY(bool isSarnFullscreen READ isSarnFullscreen NOTIFY isSarnFullscreenChanged)
    Q_PROPERTY(bool isWindowFullScreen READ isWindowFullScreen NOTIFY isWindowFullScreenChanged)
    Q_PROPERTY(bool isProjectorOutputPresented READ isProjectorOutputPresented NOTIFY isProjectorOutputPresentedChanged)
    // clang-format on

public:
    using QObject::QObject;

    bool isSidebarPinnedOpen() const { return m_isSidebarPinnedOpen; }
    bool isToolbarHotspotActive() const { return m_isToolbarHotspotActive; }
    bool isSarnFullscreen() const { return m_isSarnFullscreen; }
    bool isWindowFullScreen() const { return m_isWindowFullScreen; }
    // The projection layer takes the editor's place in the window.
    bool isProjectorOutputPresented() const { return m_isProjectorOutputPresented; }

    void toggleSidebarPinned();
    void pinSidebar(bool pinnedOpen);
    // The pointer rests in, or left, the top-leading corner.
    void setToolbarHotspotActive(bool active);
    // Entering the preview's full screen lets the top bar go with it.
    void setSarnFullscreen(bool fullscreen);
    // What the desktop did to the window.
    void setWindowFullScreen(bool fullScreen);
    void setProjectorOutputPresented(bool presented);

Q_SIGNALS:
    void isSidebarPinnedOpenChanged();
    void isToolbarHotspotActiveChanged();
    void isSarnFullscreenChanged();
    void isWindowFullScreenChanged();
    void isProjectorOutputPresentedChanged();

private:
    bool m_isSidebarPinnedOpen = true;
    bool m_isToolbarHotspotActive = false;
    bool m_isSarnFullscreen = false;
    bool m_isWindowFullScreen = false;
    bool m_isProjectorOutputPresented = false;
};
