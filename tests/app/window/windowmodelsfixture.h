// The window's QML models over a state, stored preferences and derived settings of the test's
// own, as the content view makes them.
#pragma once

#include <app/window/livewindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <runtime/editorclock.h>
#include <settings/preferencesstore.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sarn::test {

class WindowModelsTest : public testing::Test
{
protected:
    // A 16:9 document, as a load from disk leaves it in the state.
    void openDocument()
    {
        state.current().open(
            SarnDocument::fromData(
                R"({"title": "Wide", "ratio": "16:9", "code": "<canvas></canvas>"})",
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("wide.sarn"))),
                SarnDocumentSource::local()),
            {});
    }

    QTemporaryDir folder;
    SarnPreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    ManualEditorClock clock;
    MainWindowState state{SarnSessionEnvironment::detached(clock)};
    LiveWindowSettings settings{state, preferences, std::nullopt};
};

} // namespace sarn::test
