// A window's state over the session fixture, for the tests of the window's overlay tools: the
// document opens into the window's own current session, and the window's preferences are the
// test's.
#pragma once

#include "../../editor/session/editorassetsfixture.h"

#include <app/window/mainwindowstate.h>
#include <settings/preferencesstore.h>

namespace sarn::test {

class OverlayWindowTest : public EditorAssetsTest
{
protected:
    CurrentSession &current() override { return state.current(); }

    MainWindowState state{harness.environment()};
    SarnPreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
};

} // namespace sarn::test
