#include "windowpresentation.h"

#include <runtime/observedstore.h>

void WindowPresentation::toggleSidebarPinned()
{
    pinSidebar(!m_isSidebarPinnedOpen);
}

void WindowPresentation::pinSidebar(bool pinnedOpen)
{
    if (sarn::storeIfChanged(m_isSidebarPinnedOpen, pinnedOpen))
        Q_EMIT isSidebarPinnedOpenChanged();
}

void WindowPresentation::setToolbarHotspotActive(bool active)
{
    if (sarn::storeIfChanged(m_isToolbarHotspotActive, active))
        Q_EMIT isToolbarHotspotActiveChanged();
}

void WindowPresentation::setSarnFullscreen(bool fullscreen)
{
    if (fullscreen)
        setToolbarHotspotActive(false);
    if (sarn::storeIfChanged(m_isSarnFullscreen, fullscreen))
        Q_EMIT isSarnFullscreenChanged();
}

void WindowPresentation::setWindowFullScreen(bool fullScreen)
{
    if (sarn::storeIfChanged(m_isWindowFullScreen, fullScreen))
        Q_EMIT isWindowFullScreenChanged();
}

void WindowPresentation::setProjectorOutputPresented(bool presented)
{
    if (sarn::storeIfChanged(m_isProjectorOutputPresented, presented))
        Q_EMIT isProjectorOutputPresentedChanged();
}
