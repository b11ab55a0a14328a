// The two snapshots of the editor state: the one an undo step restores and the one that decides
// whether the open document has unsaved edits, with the rules that take and compare them.
#pragma once

#include "canvasrecord.h"

#include <document/assetstate.h>
#include <document/controllayout.h>
#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/renderresolution.h>
#include <document/typographystate.h>
#include <document/webcam.h>
#include <runtime/editorundosnapshot.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class EditorRuntime;

// Everything a save writes from the editor. Unlike the undo snapshot it holds the persisted camera
// and typography states and the normalised ratio text: a camera change makes the document dirty
// without being undoable, and this machine's font list never makes it dirty.
struct SarnDocumentDirtySnapshot
{
    QMap<QString, SarnControlValue> controlValues;
    SarnControlLayout controlLayout;
    std::optional<QString> selectedAspectRatio; // normalised; none stays none
    SarnRenderResolution selectedRenderResolution;
    SarnAssetState assetState;
    SarnTypographyState typographyState;
    SarnWebcamPersistedState webcamState;
    SarnOverlayState overlayState;

    bool operator==(const SarnDocumentDirtySnapshot &) const = default;
};

// A kind of unsaved edit, in the order the save question names them.
enum class SarnUnsavedChange {
    OverlayLayers,
    ControlOrder,
    HiddenItems,
    RenamedLabels,
    ControlValues,
    CanvasRatio,
    RenderResolution,
    Assets,
    Typography,
    Camera,
};

// The dirty flag and clean snapshot left after the renderer reported a changed control schema.
struct SarnSchemaReportDirtyState
{
    std::optional<SarnDocumentDirtySnapshot> cleanSnapshot;
    bool isDocumentDirty = false;

    bool operator==(const SarnSchemaReportDirtyState &) const = default;
};

// One asset edit as a whole: the new asset state and, for an asset control, the item count its
// control value holds.
struct SarnAssetEdit
{
    SarnAssetState assetState;
    std::optional<QString> controlKey;
    qsizetype itemCount = 0;

    bool operator==(const SarnAssetEdit &) const = default;
};

namespace sarn {

// The state an undo step restores: the live values and the canvas's layout, ratio and resolution.
SarnEditorUndoSnapshot makeEditorUndoSnapshot(const EditorRuntime &runtime,
                                              const SarnCanvasRecord &canvas);

// The state a save would write.
SarnDocumentDirtySnapshot makeDocumentDirtySnapshot(const EditorRuntime &runtime,
                                                    const SarnCanvasRecord &canvas);

// The dirty flag: never without a document, always without a clean snapshot, else whether the
// current state differs from the clean one. It follows the comparison, not a count of edits, so
// undoing back to the saved state makes the document clean again.
bool isDocumentDirty(bool hasDocument, const std::optional<SarnDocumentDirtySnapshot> &clean,
                     const SarnDocumentDirtySnapshot &current);

// What tells the current state from the clean one, each kind once, in the enumeration's order;
// empty when they are equal, and when there is no clean state to tell them from.
QList<SarnUnsavedChange> unsavedChanges(const std::optional<SarnDocumentDirtySnapshot> &clean,
                                        const SarnDocumentDirtySnapshot &current);

// A schema report adds controls the document already runs, so it never counts as an edit: a
// clean document takes the current state as its new clean snapshot, while a dirty one keeps its
// old clean snapshot and stays dirty, so its unsaved edits are not forgotten.
SarnSchemaReportDirtyState
dirtyStateAfterSchemaReport(bool wasDirty, const std::optional<SarnDocumentDirtySnapshot> &clean,
                            const SarnDocumentDirtySnapshot &current);

// The control value that holds an asset control's item count: its decimal text.
SarnControlValue assetItemCountValue(qsizetype itemCount);

// Applies an asset edit to the runtime. recordUndoStep runs before the item count or the items
// change, so the step holds both as they were and one undo gives them back together. An edit
// that changes neither records nothing. The asset update for the renderer is sent with the state.
// Returns whether anything changed, for the caller to refresh the dirty state.
bool applyAssetEdit(EditorRuntime &runtime, const SarnAssetEdit &edit,
                    const std::function<void()> &recordUndoStep);

} // namespace sarn
