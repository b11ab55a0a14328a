/*
 * Passes the sidebar's media requests on to the session the window state holds at the moment of
 * the call. Edits such as toggling the camera or clearing and removing items go to the session's
 * commands, while picking, dropping and playback go to its asset operations. Nothing is cached or
 * checked here, so arguments arrive as the sidebar gave them.
 */
#include "sidebarmedia.h"

#include "mainwindowstate.h"

#include <editor/session/editorassets.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>

SidebarMedia::SidebarMedia(MainWindowState &state)
    : m_state(state)
{}

// Looked up again for each request: a reference kept here could outlive the session it came from
// once the window state takes another.
EditorCommands &SidebarMedia::commands() const
{
    return m_state.session().commands();
}

EditorAssets &SidebarMedia::assets() const
{
    return m_state.session().assets();
}

void SidebarMedia::toggleCamera()
{
    commands().toggleCamera();
}

void SidebarMedia::toggleCanvasFeed()
{
    commands().toggleCameraFeed();
}

void SidebarMedia::pickAssetFiles(SarnAssetMode mode, bool append)
{
    assets().pickAssetFiles(mode, append);
}

void SidebarMedia::clearAssets()
{
    commands().clearAssets();
}

void SidebarMedia::removeAssetItem(qsizetype index)
{
    commands().removeAssetItem(index);
}

// Playback goes to the asset operations, not to the commands that the neighbouring clear and
// remove requests use.
void SidebarMedia::toggleAssetPlayback()
{
    assets().toggleAssetPlayback();
}

void SidebarMedia::pickControlAssetFiles(const SarnControl &control, bool append)
{
    assets().pickControlAssetFiles(control, append);
}

void SidebarMedia::importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                              bool append)
{
    assets().importDroppedControlAssets(files, control, append);
}

void SidebarMedia::clearAssetField(const QString &controlKey)
{
    commands().clearAssetField(controlKey);
}

void SidebarMedia::removeAssetFieldItem(const QString &controlKey, qsizetype index)
{
    commands().removeAssetFieldItem(controlKey, index);
}

void SidebarMedia::sendAssetPlayback(const QString &controlKey,
                                     SarnAssetPlaybackUpdate::Action action,
                                     std::optional<double> seconds)
{
    assets().sendAssetPlayback(controlKey, action, seconds);
}
