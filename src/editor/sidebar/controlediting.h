// Changing a control's value, whoever asks (a sidebar row, an external input binding or the
// phone remote), the batched sending of values to the renderer, and the control schema the
// renderer reports after a load.
#pragma once

#include "dirtysnapshot.h"

#include <document/controlmessages.h>
#include <document/controls.h>
#include <document/sarndocument.h>
#include <runtime/controlupdatebatcher.h>
#include <runtime/editorclock.h>
#include <runtime/editorundosnapshot.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class EditorRuntime;
class EditorUndoModel;

// The window state the editing reads and writes, undo and redo included; the window owns it.
class ControlEditingHost
{
public:
    virtual ~ControlEditingHost() = default;

    // The open document, or null.
    virtual const SarnDocument *currentDocument() const = 0;
    virtual void setCurrentDocument(const SarnDocument &document) = 0;
    // The load the renderer's reports must belong to.
    virtual QUuid previewLoadID() const = 0;
    virtual SarnControlLayout controlLayout() const = 0;
    virtual void setControlLayout(const SarnControlLayout &layout) = 0;
    virtual std::optional<double> previewAspectRatio() const = 0;
    virtual void setPreviewAspectRatio(std::optional<double> ratio) = 0;
    virtual SarnRenderResolution selectedRenderResolution() const = 0;
    virtual void setSelectedRenderResolution(const SarnRenderResolution &resolution) = 0;
    // What the document looked like when it was last saved or loaded; none for a new one.
    virtual std::optional<SarnDocumentDirtySnapshot> cleanDocumentSnapshot() const = 0;
    virtual void
    setCleanDocumentSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot) = 0;
};

class ControlEditing
{
public:
    ControlEditing(EditorRuntime &runtime, EditorUndoModel &undoModel, ControlEditingHost &host,
                   EditorClock &clock = EditorClock::system());

    // The one way a value changes. A value equal to the current one (the runtime's, else the
    // control's schema default) does nothing; otherwise one undo step of the state before, the
    // new value stored and queued for the renderer, and the dirty flag refreshed.
    void setControlValue(const SarnControl &control, const SarnControlValue &value);
    // Queues one value; it leaves at once or with the next batch, at most one per 16 ms.
    void enqueueControlUpdate(const QString &key, const SarnControlValue &value);
    // Publishes the queued values now.
    void flushControlUpdates();
    // Drops the queued values unsent and cancels the scheduled batch; for loads, version
    // restores, undo and redo before they push a whole new state.
    void resetPendingControlUpdates();
    const QList<SarnControlUpdate::Entry> &pendingControlUpdates() const
    {
        return m_batcher.pendingEntries();
    }
    // Takes the renderer's controls into the document when they differ from the stored ones:
    // no undo step, nothing sent back, and a clean document stays clean.
    void handleControlSchemaEvent(const SarnControlSchemaEvent &event);
    // The dirty flag from the comparison with the clean snapshot; false without a document.
    void updateDocumentDirtyState();
    // As above, but without a document the flag keeps its value.
    void refreshDocumentDirtyState();
    // Everything an edit can change, as it stands now.
    SarnEditorUndoSnapshot currentUndoSnapshot() const;
    // The state before an edit as one undo step (merged by key into a running stream); nothing
    // without a document. Every editing operation of the window records through here.
    void recordUndoSnapshot(const std::optional<SarnUndoCoalescingKey> &key = std::nullopt);
    // The window state the editing reads and writes; undo and redo write through the same.
    ControlEditingHost &host() const { return m_host; }

    // Streams of edits of one control merge into one undo step; each change of a toggle or a
    // choice is a step of its own.
    static std::optional<SarnUndoCoalescingKey> undoCoalescingKey(const SarnControl &control);

private:
    SarnDocumentDirtySnapshot makeDocumentDirtySnapshot() const;

    EditorRuntime &m_runtime;
    EditorUndoModel &m_undoModel;
    ControlEditingHost &m_host;
    ControlUpdateBatcher m_batcher;
};

namespace sarn {

// The text that tells whether a control changed in anything but its value: sixteen fields
// joined by U+001F.
QString controlSignature(const SarnControl &control);
// The signatures of the controls sorted by key (case-insensitive, then exact), joined by U+001E,
// so the order the controls come in does not count.
QString controlSchemaSignature(const QList<SarnControl> &controls);

} // namespace sarn
