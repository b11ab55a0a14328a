// What every editor session of one window is given when it is made: the clock its timers run on,
// the panels its asset operations ask the user through, where it reports failures, how a drag in
// the sidebar learns that the mouse button went up, and whether the window is a standalone package
// (whose layout is fixed). The window outlives its sessions, and all of this with it.
#pragma once

#include "assetfilereader.h"

class AssetPanelHost;
class EditorClock;
class SessionNotices;
class SidebarDragMouseUpWatch;

struct SarnSessionEnvironment
{
    EditorClock &clock;
    AssetPanelHost &assetPanels;
    SessionNotices &notices;
    // May be null: then only drops and resets end a sidebar drag.
    SidebarDragMouseUpWatch *mouseUpWatch = nullptr;
    bool isStandaloneMode = false;
    // Where the asset operations read files; tests decide when each read finishes.
    AssetFileReader *assetFiles = &AssetFileReader::disk();

    // Panels that never answer and notices that go nowhere: for a window that shows no dialogs
    // (tests, benchmarks).
    static SarnSessionEnvironment detached(EditorClock &clock);
    static SarnSessionEnvironment detached();
};
