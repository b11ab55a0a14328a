#include "undohistory.h"

#include "editorsession.h"

#include <document/assetstate.h>
#include <document/overlaymessages.h>
#include <document/typographystate.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

#include <algorithm>
#include <utility>

UndoHistory::UndoHistory(EditorSession &session, ControlEditing &controlEditing)
    : m_session(session)
    , m_controlEditing(controlEditing)
{}

void UndoHistory::performUndo()
{
    applyUndoStep(&EditorUndoModel::undo);
}

void UndoHistory::performRedo()
{
    applyUndoStep(&EditorUndoModel::redo);
}

void UndoHistory::applyUndoStep(StackOperation operation)
{
    if (!m_session.hasDocument())
        return;
    EditorUndoModel &undoModel = m_session.undoModel();
    const SarnEditorUndoSnapshot current = m_controlEditing.currentUndoSnapshot();
    if (const std::optional<SarnEditorUndoSnapshot> target = (undoModel.*operation)(current))
        restoreUndoSnapshot(*target, current);
    undoModel.resetCoalescing();
}

void UndoHistory::restoreUndoSnapshot(const SarnEditorUndoSnapshot &target,
                                      const SarnEditorUndoSnapshot &current)
{
    SarnCanvasRatioState ratio = m_session.canvas().ratioState(m_session.documentRatio());
    ratio.selectedAspectRatio = target.selectedAspectRatio;
    ratio.selectedRenderResolution = target.selectedRenderResolution;
    m_session.setCanvasRatio(ratio);
    m_session.setControlLayout(target.controlLayout);

    EditorRuntime &runtime = m_session.writableRuntime();
    if (runtime.controlValues() != target.controlValues)
        restoreControlValues(target, current);

    if (runtime.assetState() != target.assetState) {
        runtime.setAssetState(target.assetState);
        runtime.send(SarnAssetUpdate(target.assetState));
    }
    if (runtime.typographyState() != target.typographyState) {
        runtime.setTypographyState(target.typographyState);
        runtime.send(SarnTypographyUpdate(target.typographyState));
    }
    if (runtime.overlayState() != target.overlayState) {
        runtime.setOverlayState(target.overlayState);
        runtime.send(SarnOverlayUpdate(target.overlayState));
    }

    m_controlEditing.updateDocumentDirtyState();
}

void UndoHistory::restoreControlValues(const SarnEditorUndoSnapshot &target,
                                       const SarnEditorUndoSnapshot &current)
{
    QList<SarnControlUpdate::Entry> entries =
        sarn::changedControlEntries(current.controlValues, target.controlValues);
    // Queued values are dropped unsent below. A queued key the target keeps at its current value
    // would otherwise never reach the renderer, which would go on showing the value before it.
    for (const SarnControlUpdate::Entry &queued : m_controlEditing.pendingControlUpdates()) {
        const auto kept = target.controlValues.constFind(queued.key);
        if (kept == target.controlValues.cend())
            continue;
        const auto at = std::lower_bound(entries.begin(), entries.end(), queued.key,
                                         [](const SarnControlUpdate::Entry &entry,
                                            const QString &key) { return entry.key < key; });
        if (at == entries.end() || at->key != queued.key)
            entries.insert(at, {queued.key, *kept});
    }

    m_controlEditing.resetPendingControlUpdates();
    EditorRuntime &runtime = m_session.writableRuntime();
    runtime.setControlValues(target.controlValues);
    // Directly, not through the batcher: a restore is one whole state, sent once.
    if (!entries.isEmpty())
        runtime.send(SarnControlUpdate(entries));
}

void UndoHistory::resetUndoHistory()
{
    m_session.undoModel().reset();
}

sarn::SidebarMotion UndoHistory::aspectRatioMotion()
{
    return sarn::SidebarMotion::spring(0.42, 0.88, 0);
}

sarn::SidebarMotion UndoHistory::controlLayoutMotion()
{
    return sarn::SidebarMotion::easeOut(0.14);
}

sarn::SidebarMotion UndoHistory::assetStateMotion()
{
    return sarn::SidebarMotion::spring(0.28, 0.84, 0);
}

sarn::SidebarMotion UndoHistory::typographyStateMotion()
{
    return sarn::SidebarMotion::easeOut(0.14);
}

namespace sarn {

QList<SarnControlUpdate::Entry>
changedControlEntries(const QMap<QString, SarnControlValue> &previous,
                      const QMap<QString, SarnControlValue> &target)
{
    // The map's order is the ascending key order; keys only previous holds are skipped anyway.
    QList<SarnControlUpdate::Entry> entries;
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        const auto before = previous.constFind(it.key());
        if (before == previous.cend() || *before != it.value())
            entries.append({it.key(), it.value()});
    }
    return entries;
}

} // namespace sarn
