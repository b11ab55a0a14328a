/*
 * Builds the window's settings value on demand from the live state, the preferences store, the
 * fixed package configuration and the desktop. Nothing is cached, so a caller sees a change by
 * asking again. The dark or light choice is settled first from the configuration and stored
 * preferences, and falls back to the desktop when they leave it automatic.
 */
#include "livewindowsettings.h"

#include "mainwindowstate.h"

#include <editor/session/editorsession.h>
#include <platform/desktopcolorscheme.h>
#include <platform/desktopmotion.h>

LiveWindowSettings::LiveWindowSettings(
    const MainWindowState &state, const SarnPreferencesStore &preferences,
    std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration)
    : m_state(state)
    , m_preferences(preferences)
    , m_standaloneConfiguration(std::move(standaloneConfiguration))
{}

SarnMainWindowSettings LiveWindowSettings::windowSettings() const
{
    SarnMainWindowSettings settings;
    settings.standaloneConfiguration = m_standaloneConfiguration;
    settings.stored = SarnMainWindowStoredValues::fromStore(m_preferences);
    // isDarkInterface builds a small settings value of its own; calling windowSettings from there
    // would recurse without end.
    settings.isDarkInterface = isDarkInterface();
    settings.reduceMotion = SarnDesktopMotion::shared().reduceMotion();
    const MainWindowState &s = m_state;
    settings.view.isSidebarPinnedOpen = s.presentation().isSidebarPinnedOpen();
    const EditorSession &session = s.session();
    settings.view.selectedRenderResolution = session.canvas().renderResolution;
    settings.view.measuredRenderSize = session.canvas().measuredRenderSize;
    settings.view.isOverlayOptionsPopoverPresented = s.overlayPopovers().isOptionsPresented();
    settings.view.isOverlayLayersPopoverPresented = s.overlayPopovers().isLayersPresented();
    settings.view.isPostEffectsPopoverPresented = s.overlayPopovers().isEffectsPresented();
    settings.view.nativeOverlayContextTarget = s.overlayPopovers().contextTarget();
    // Points into the session's own optional, so the returned settings must not be used after the
    // session replaces or closes its document.
    settings.document.currentDocument = session.document() ? &*session.document() : nullptr;
    settings.document.selectedAspectRatio = session.canvas().aspectRatio;
    return settings;
}

// The desktop's scheme when automatic: Qt 6.4 has no colour-scheme query of its own.
bool LiveWindowSettings::isDarkInterface() const
{
    // Only the stored values and the configuration decide the effective appearance.
    SarnMainWindowSettings appearance;
    appearance.standaloneConfiguration = m_standaloneConfiguration;
    appearance.stored = SarnMainWindowStoredValues::fromStore(m_preferences);
    // An explicit light or dark mode wins over the desktop: Light returns false even on a dark
    // desktop. Only Auto leaves the switch and asks the desktop.
    switch (appearance.effectiveAppearanceMode()) {
    case SarnAppearanceMode::Light:
        return false;
    case SarnAppearanceMode::Dark:
        return true;
    case SarnAppearanceMode::Auto:
        break;
    }
    return SarnDesktopColorScheme::shared().prefersDark();
}
