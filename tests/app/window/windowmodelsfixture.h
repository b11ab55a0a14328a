// The window's QML models over a state and stored preferences of the test's own, with the
// window's derived settings filled from them as the content view fills them.
#pragma once

#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sarn::test {

class StateWindowSettings : public MainWindowSettingsSource
{
public:
    StateWindowSettings(const MainWindowState &state, const SarnPreferencesStore &preferences)
        : m_state(state)
        , m_preferences(preferences)
    {}

    SarnMainWindowSettings windowSettings() const override
    {
        SarnMainWindowSettings settings;
        settings.standaloneConfiguration = standaloneConfiguration;
        settings.stored = SarnMainWindowStoredValues::fromStore(m_preferences);
        settings.isDarkInterface = isDarkInterface;
        settings.view.isSidebarPinnedOpen = m_state.isSidebarPinnedOpen();
        settings.view.selectedRenderResolution = m_state.selectedRenderResolution();
        settings.view.measuredRenderSize = m_state.measuredRenderSize();
        const auto &document = m_state.currentDocument();
        settings.document.currentDocument = document ? &*document : nullptr;
        settings.document.selectedAspectRatio = m_state.runtime().selectedAspectRatio();
        return settings;
    }

    std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration;
    bool isDarkInterface = true;

private:
    const MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
};

class WindowModelsTest : public testing::Test
{
protected:
    // A 16:9 document, as a load from disk leaves it in the state.
    void openDocument()
    {
        state.setCurrentDocument(SarnDocument::fromData(
            R"({"title": "Wide", "ratio": "16:9", "code": "<canvas></canvas>"})",
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("wide.sarn"))),
            SarnDocumentSource::local()));
    }

    QTemporaryDir folder;
    SarnPreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    MainWindowState state;
    StateWindowSettings settings{state, preferences};
};

} // namespace sarn::test
