// Undo and redo of the editor's edits: restoring a recorded state and re-sending what changed.
#pragma once

#include "controlediting.h"

#include <document/controlmessages.h>
#include <document/controls.h>
#include <editor/sidebar/sidebarplacement.h>
#include <runtime/editorundosnapshot.h>

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class EditorSession;
class EditorUndoModel;

// The session's undo and redo. They restore the session's state and recompute the dirty flag
// through its ControlEditing.
class UndoHistory
{
public:
    UndoHistory(EditorSession &session, ControlEditing &controlEditing);

    // One step back or forward; nothing without a document. Either way the next edit starts a
    // step of its own, even with the key of the last one.
    void performUndo();
    void performRedo();
    // Puts the target state back and sends the renderer one record of each kind that differs;
    // the ratio and resolution reach the canvas through the session's canvas record.
    void restoreUndoSnapshot(const SarnEditorUndoSnapshot &target,
                             const SarnEditorUndoSnapshot &current);
    // Empties both stacks and forgets the coalescing state, for a newly loaded document.
    void resetUndoHistory();

    // The motions the views give each part of a restore; the overlay state changes unanimated.
    static sarn::SidebarMotion aspectRatioMotion(); // ratio and resolution together
    static sarn::SidebarMotion controlLayoutMotion();
    static sarn::SidebarMotion assetStateMotion();
    static sarn::SidebarMotion typographyStateMotion();

private:
    using StackOperation =
        std::optional<SarnEditorUndoSnapshot> (EditorUndoModel::*)(const SarnEditorUndoSnapshot &);
    void applyUndoStep(StackOperation operation);
    void restoreControlValues(const SarnEditorUndoSnapshot &target,
                              const SarnEditorUndoSnapshot &current);

    EditorSession &m_session;
    ControlEditing &m_controlEditing;
};

namespace sarn {

// The target's entries whose value previous lacks or holds differently, by ascending key. A key
// only previous has yields nothing: the renderer keeps its value for a control the target lacks.
QList<SarnControlUpdate::Entry>
changedControlEntries(const QMap<QString, SarnControlValue> &previous,
                      const QMap<QString, SarnControlValue> &target);

} // namespace sarn
