#include "dirtysnapshot.h"

#include <runtime/editorruntime.h>

namespace sarn {

SarnEditorUndoSnapshot makeEditorUndoSnapshot(const EditorRuntime &runtime,
                                              const SarnCanvasRecord &canvas)
{
    return SarnEditorUndoSnapshot{
        runtime.controlValues(), canvas.controlLayout, canvas.aspectRatio,
        canvas.renderResolution, runtime.assetState(), runtime.typographyState(),
        runtime.overlayState(),
    };
}

SarnDocumentDirtySnapshot makeDocumentDirtySnapshot(const EditorRuntime &runtime,
                                                    const SarnCanvasRecord &canvas)
{
    const std::optional<QString> &ratio = canvas.aspectRatio;
    return SarnDocumentDirtySnapshot{
        runtime.controlValues(),
        canvas.controlLayout,
        ratio ? std::optional(normalizedAspectRatio(*ratio)) : std::nullopt,
        canvas.renderResolution,
        runtime.assetState(),
        runtime.typographyState().persistedState(),
        SarnWebcamPersistedState::fromState(runtime.webcamState()),
        runtime.overlayState(),
    };
}

QList<SarnUnsavedChange> unsavedChanges(const std::optional<SarnDocumentDirtySnapshot> &clean,
                                        const SarnDocumentDirtySnapshot &current)
{
    if (!clean)
        return {};
    const SarnControlLayout &was = clean->controlLayout;
    const SarnControlLayout &is = current.controlLayout;
    using C = SarnUnsavedChange;
    const std::pair<bool, SarnUnsavedChange> kinds[] = {
        {clean->overlayState != current.overlayState, C::OverlayLayers},
        {was.cardOrder != is.cardOrder || was.groupOrder != is.groupOrder ||
             was.itemOrder != is.itemOrder,
         C::ControlOrder},
        {was.hiddenCards != is.hiddenCards || was.shownCards != is.shownCards ||
             was.hiddenGroups != is.hiddenGroups || was.shownGroups != is.shownGroups ||
             was.hiddenItems != is.hiddenItems,
         C::HiddenItems},
        {was.cardLabels != is.cardLabels || was.groupLabels != is.groupLabels ||
             was.itemLabels != is.itemLabels,
         C::RenamedLabels},
        {clean->controlValues != current.controlValues, C::ControlValues},
        {clean->selectedAspectRatio != current.selectedAspectRatio, C::CanvasRatio},
        {clean->selectedRenderResolution != current.selectedRenderResolution, C::RenderResolution},
        {clean->assetState != current.assetState, C::Assets},
        {clean->typographyState != current.typographyState, C::Typography},
        {clean->webcamState != current.webcamState, C::Camera},
    };
    QList<SarnUnsavedChange> changes;
    for (const auto &[differs, kind] : kinds) {
        if (differs)
            changes.append(kind);
    }
    return changes;
}

bool isDocumentDirty(bool hasDocument, const std::optional<SarnDocumentDirtySnapshot> &clean,
                     const SarnDocumentDirtySnapshot &current)
{
    if (!hasDocument)
        return false;
    if (!clean)
        return true;
    return current != *clean;
}

SarnSchemaReportDirtyState
dirtyStateAfterSchemaReport(bool wasDirty, const std::optional<SarnDocumentDirtySnapshot> &clean,
                            const SarnDocumentDirtySnapshot &current)
{
    if (wasDirty)
        return {clean, true};
    return {current, false};
}

SarnControlValue assetItemCountValue(qsizetype itemCount)
{
    // Integer text straight from the number: never through the user's locale.
    return SarnControlValue::fromText(QString::number(itemCount));
}

bool applyAssetEdit(EditorRuntime &runtime, const SarnAssetEdit &edit,
                    const std::function<void()> &recordUndoStep)
{
    const std::optional<SarnControlValue> count =
        edit.controlKey ? std::optional(assetItemCountValue(edit.itemCount)) : std::nullopt;
    const QMap<QString, SarnControlValue> &values = runtime.controlValues();
    const bool countChanges =
        count && (!values.contains(*edit.controlKey) || values.value(*edit.controlKey) != *count);
    const bool stateChanges = runtime.assetState() != edit.assetState;
    if (!countChanges && !stateChanges)
        return false;

    // Taken before either change: recording after the count was set would make undo return
    // the old items under the new count.
    recordUndoStep();
    if (countChanges)
        runtime.editControlValues([&](QMap<QString, SarnControlValue> &stored) {
            stored.insert(*edit.controlKey, *count);
        });
    if (stateChanges) {
        runtime.setAssetState(edit.assetState);
        runtime.send(SarnAssetUpdate(edit.assetState));
    }
    return true;
}

} // namespace sarn
