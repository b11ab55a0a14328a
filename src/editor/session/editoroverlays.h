// The two ways an overlay state becomes current: edits made in the native panels (post effects,
// imported media, overlay options, layers) and the states the renderer reports after the user
// edited overlays on the canvas. Native edits are undone natively and sent to the renderer; the
// renderer's reports are undone natively too but never sent back.
#pragma once

#include <document/controllayout.h>
#include <document/overlaymessages.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <runtime/editorundosnapshot.h>

#include <optional>

class ControlEditing;
class EditorRuntime;
class EditorSession;

class EditorOverlays
{
public:
    EditorOverlays(EditorSession &session, ControlEditing &editing);

    // A state equal to the current one does nothing. Steps with the same key within the undo
    // model's merge interval merge into one.
    void applyOverlayState(const SarnOverlayState &state,
                           const std::optional<SarnUndoCoalescingKey> &key = std::nullopt,
                           bool recordsUndo = true, bool pushesUpdate = true);
    // A "sync" report records no undo step.
    void applyOverlayStateFromRenderer(const SarnOverlayRuntimeEvent &event);

    // A slider's value, limited to its range; at its default value the effect is switched off.
    void setPostEffectValue(const SarnPostEffectDefinition &definition, double value);
    void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled);
    // Nothing for an effect without variants.
    void setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant);
    // An empty text stores the effect's default colour.
    void setPostEffectColor(const SarnPostEffectDefinition &definition, const QString &color);

    // The page reads the effects' order from the control layout only when it loads: a changed
    // order (a drag in the card, its undo) is sent with the overlay state.
    void syncPostEffectOrder(const SarnControlLayout &layout);

private:
    EditorRuntime &m_runtime;
    ControlEditing &m_editing;
    QStringList m_postEffectOrder;
};
