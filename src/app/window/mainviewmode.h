// What one main view is composed for: the full editor, or an exported tool in standalone mode,
// and what the program around the view offers it. The editor fills it from its own resources;
// the player fills it from the package it shows. The view's parts read their answers from here
// (through the window's settings), never from which program runs them.
#pragma once

#include <export/standaloneconfiguration.h>

#include <optional>

struct SarnMainViewMode
{
    // Present for an exported tool: the view runs in standalone mode under it.
    std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration;
    // The program shows tool packages (the player): the view's File menu opens another package,
    // which the program then shows in a view of its own.
    bool opensToolPackages = false;

    bool operator==(const SarnMainViewMode &) const = default;
};
