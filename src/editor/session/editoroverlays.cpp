/*
 * Turns post effect edits and the page's overlay reports into a whole new overlay state, which is
 * stored in the runtime only when it differs from the current one. Native edits meet in
 * applyOverlayState, where the undo step comes first, then the store, the send and the dirty
 * state; a report takes the same path without the send. The order of the effects travels beside
 * the state, so the order last known to the page is remembered here and compared whenever the
 * control layout changes.
 */
#include "editoroverlays.h"

#include "controlediting.h"
#include "editorsession.h"

#include <runtime/editorruntime.h>

namespace {

QStringList postEffectOrderOf(const SarnControlLayout &layout)
{
    return layout.itemOrder.value(SarnControlLayout::postEffectsGroupName());
}

} // namespace

// The remembered order starts from the session's canvas, so the canvas has to be filled before
// this is built.
EditorOverlays::EditorOverlays(EditorSession &session, ControlEditing &editing)
    : m_runtime(session.writableRuntime())
    , m_editing(editing)
    , m_postEffectOrder(postEffectOrderOf(session.canvas().controlLayout))
{}

void EditorOverlays::syncPostEffectOrder(const SarnControlLayout &layout)
{
    QStringList order = postEffectOrderOf(layout);
    // A layout change that leaves the effects' order alone ends here and sends nothing.
    if (order == m_postEffectOrder)
        return;
    // Copied rather than moved, because the update below takes the list itself.
    m_postEffectOrder = order;
    m_runtime.send(SarnOverlayUpdate(m_runtime.overlayState(), std::move(order)));
}

void EditorOverlays::applyOverlayState(const SarnOverlayState &state,
                                       const std::optional<SarnUndoCoalescingKey> &key,
                                       bool recordsUndo, bool pushesUpdate)
{
    if (state == m_runtime.overlayState())
        return;
    // Has to come before the store: a snapshot reads the runtime as it stands, and would otherwise
    // hold the new state.
    if (recordsUndo)
        m_editing.recordUndoSnapshot(key);
    m_runtime.setOverlayState(state);
    if (pushesUpdate)
        m_runtime.send(SarnOverlayUpdate(state));
    m_editing.refreshDocumentDirtyState();
}

void EditorOverlays::applyOverlayStateFromRenderer(const SarnOverlayRuntimeEvent &event)
{
    if (event.state == m_runtime.overlayState())
        return;
    // The step holds the state before the renderer's change, so canvas edits undo natively.
    if (event.reason != u"sync")
        m_editing.recordUndoSnapshot();
    m_runtime.setOverlayState(event.state);
    m_editing.refreshDocumentDirtyState();
}

void EditorOverlays::setPostEffectValue(const SarnPostEffectDefinition &definition, double value)
{
    applyOverlayState(m_runtime.overlayState().settingPostEffect(definition, value),
                      SarnUndoCoalescingKey::postEffect(definition.key));
}

void EditorOverlays::setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled)
{
    // A slider keeps its value: only a toggle's value is the flag itself.
    applyOverlayState(m_runtime.overlayState().settingPostEffectEnabled(definition, enabled));
}

void EditorOverlays::setPostEffectVariant(const SarnPostEffectDefinition &definition,
                                          qint64 variant)
{
    // The count is dereferenced below, so an effect without one must leave here.
    if (!definition.variantCount)
        return;
    applyOverlayState(m_runtime.overlayState().settingPostEffectVariant(definition.key, variant,
                                                                        *definition.variantCount));
}

void EditorOverlays::setPostEffectColor(const SarnPostEffectDefinition &definition,
                                        const QString &color)
{
    applyOverlayState(m_runtime.overlayState().settingPostEffectColor(
        definition.key, color, definition.displayColorDefault()));
}
