// Where the window's models read the window's derived settings: the window fills them afresh on
// every read from its state, its stored preferences, its configuration and its colour scheme.
#pragma once

#include <app/window/mainwindowsettings.h>

class MainWindowSettingsSource
{
public:
    virtual ~MainWindowSettingsSource() = default;

    virtual SarnMainWindowSettings windowSettings() const = 0;
};
