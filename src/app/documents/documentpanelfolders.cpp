#include "documentpanelfolders.h"

#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <files/recentsarnfilestore.h>
#include <settings/preferencesstore.h>

#include <QFileInfo>

namespace {

QUrl folderOf(const QUrl &fileURL)
{
    return QUrl::fromLocalFile(QFileInfo(fileURL.toLocalFile()).absolutePath());
}

} // namespace

DocumentPanelFolders::DocumentPanelFolders(const MainWindowState &state,
                                           const SarnPreferencesStore &preferences)
    : m_state(state)
    , m_preferences(preferences)
{}

QUrl DocumentPanelFolders::openPanelStart() const
{
    const std::optional<SarnDocument> &document = m_state.session().document();
    // Where the panels that pick files for it start too.
    if (const auto folder = document ? document->localFolderURL() : std::nullopt)
        return *folder;
    if (!m_lastChosenFolder.isEmpty())
        return m_lastChosenFolder;
    const QList<RecentSarnFileEntry> recent =
        RecentSarnFileStore::entries(m_preferences.settings());
    if (!recent.isEmpty()) {
        const QFileInfo folder(QFileInfo(recent.constFirst().path).absolutePath());
        if (folder.isDir())
            return QUrl::fromLocalFile(folder.absoluteFilePath());
    }
    return QUrl();
}

void DocumentPanelFolders::rememberChoice(const QUrl &chosenFile)
{
    if (chosenFile.isLocalFile())
        m_lastChosenFolder = folderOf(chosenFile);
}
