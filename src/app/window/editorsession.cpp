/*
 * Starts an editor session empty or from a document's saved state, and works out across version
 * switches whether the editor still matches the file. The document constructor delegates to the
 * empty one, so the runtime and the undo model exist before saved state is copied in. On a switch,
 * the outgoing session answers savedVersionForSwitch and that answer goes to
 * startAsSwitchedVersion on the new one, which carries the knowledge of the file along.
 */
#include "editorsession.h"

#include <document/renderresolution.h>
#include <document/sarndocument.h>
#include <editor/canvas/resolutionoperations.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

EditorSession::EditorSession(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_runtime(new EditorRuntime(this))
    , m_undoModel(new EditorUndoModel(clock, this))
{}

EditorSession::EditorSession(const SarnDocument &document, EditorClock &clock, QObject *parent)
    : EditorSession(clock, parent)
{
    const SarnSessionMetadata &session = document.session;
    m_runtime->setSelectedAspectRatio(sarn::normalizedAspectRatio(session.ratio));
    m_runtime->setAssetState(session.assets);
    m_runtime->setWebcamState(SarnWebcamState(session.webcam));
    m_runtime->setTypographyState(session.typography);
    m_runtime->setOverlayState(session.overlays);
    QMap<QString, SarnControlValue> values;
    sarn::addMissingControlValues(values, session.controls);
    m_runtime->setControlValues(values);
}

EditorSession::~EditorSession() = default;

std::optional<SarnSavedVersionState>
EditorSession::savedVersionForSwitch(const SarnDocumentDirtySnapshot &current,
                                     const std::optional<QString> &shownVersionID) const
{
    // A clean snapshot is taken only while the version shown is the file's.
    if (m_cleanSnapshot) {
        // A clean snapshot decides alone: once the state has moved from it, the switched snapshot
        // is not consulted.
        if (current != *m_cleanSnapshot)
            return std::nullopt;
        return SarnSavedVersionState{shownVersionID, *m_cleanSnapshot};
    }
    // Another version, unedited since it was shown: the file is as the switch to it left it.
    if (m_switchedSnapshot && current == *m_switchedSnapshot)
        return m_savedVersion;
    return std::nullopt;
}

bool EditorSession::startAsSwitchedVersion(const std::optional<SarnSavedVersionState> &saved,
                                           const SarnDocumentDirtySnapshot &started,
                                           const std::optional<QString> &shownVersionID)
{
    m_savedVersion = saved;
    m_switchedSnapshot = started;
    // If the file holds v2, coming back to v2 in its saved state is clean, while v1 or an edited
    // v2 is not. A missing version ID is not clean, even when both IDs are missing.
    const bool isSaved = saved && saved->versionID && saved->versionID == shownVersionID &&
                         saved->snapshot == started;
    m_cleanSnapshot = isSaved ? std::optional(started) : std::nullopt;
    return isSaved;
}
