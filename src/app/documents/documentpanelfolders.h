// Where the window's open panel starts: the open local document's folder, else the folder of the
// file last chosen in this window's open or save panels, else that of the most recent file.
#pragma once

#include <QUrl>

class MainWindowState;
class SarnPreferencesStore;

class DocumentPanelFolders
{
public:
    DocumentPanelFolders(const MainWindowState &state, const SarnPreferencesStore &preferences);

    // Empty for the panel's own default.
    QUrl openPanelStart() const;
    // A file chosen in an open or save panel; only a local one names a folder.
    void rememberChoice(const QUrl &chosenFile);

private:
    const MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    QUrl m_lastChosenFolder;
};
