// Where the coordinator finds a spare viewer page: one loaded and ready in a view of its own,
// which the source shows in place of the current page when it hands it over.
#pragma once

class ScriptHost;

class SparePageSource
{
public:
    virtual ~SparePageSource() = default;

    // The ready page's host, from now on the coordinator's, its view shown and the view of the
    // page before it going; null when no spare is ready (a new page is loaded then).
    virtual ScriptHost *takeReadyPage() = 0;
};
