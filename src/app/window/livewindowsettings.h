// The window's derived settings as the window stands: filled afresh on every read from its
// state, its stored preferences, its package's configuration and the desktop's colour scheme and
// motion.
#pragma once

#include <app/window/mainwindowsettingssource.h>
#include <export/standaloneconfiguration.h>

#include <optional>

class MainWindowState;
class SarnPreferencesStore;

class LiveWindowSettings final : public MainWindowSettingsSource
{
public:
    // The state and the store must outlive the settings. standaloneConfiguration: present only
    // inside an exported package.
    LiveWindowSettings(const MainWindowState &state, const SarnPreferencesStore &preferences,
                       std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration);

    SarnMainWindowSettings windowSettings() const override;

    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration() const
    {
        return m_standaloneConfiguration;
    }

private:
    // The effective appearance, or the desktop's when automatic.
    bool isDarkInterface() const;

    const MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    const std::optional<SarnStandaloneAppConfiguration> m_standaloneConfiguration;
};
