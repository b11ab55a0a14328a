/*
 * Gives the editor's user interface one set of commands and passes each on to the part of the
 * session that carries it out. Commands that edit the document first check that there is one;
 * undo, redo, camera, projection, selection and context actions are passed on without that check.
 * Edits made here follow one order: record the undo snapshot, change the state, refresh the dirty
 * flag. Overlay edits build a new overlay state from the current one and hand it to the session's
 * overlays.
 */
#include "editorcommands.h"

#include "controlediting.h"
#include "editorassets.h"
#include "editoroverlays.h"
#include "editorprojection.h"
#include "editorsession.h"
#include "editortoolupdate.h"
#include "sessionlog.h"
#include "undohistory.h"

#include <editor/canvas/resolutionoperations.h>
#include <editor/canvas/typographyselection.h>
#include <editor/sidebar/layoutedits.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <settings/hexcolortext.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

EditorCommands::EditorCommands(EditorSession &session)
    : m_session(session)
{}

bool EditorCommands::hasDocument() const
{
    return m_session.hasDocument();
}

// --- Controls -------------------------------------------------------------------------------

void EditorCommands::setControlValue(const SarnControl &control, const SarnControlValue &value)
{
    // The setter below has no check of its own and relies on this one.
    if (hasDocument())
        m_session.editing().setControlValue(control, value);
}

// True means that the document has a control with this key, not that its value changed.
bool EditorCommands::setControlValue(const QString &key, const SarnControlValue &value)
{
    const std::optional<SarnControl> control = m_session.documentControl(key);
    if (!control)
        return false;
    setControlValue(*control, value);
    return true;
}

void EditorCommands::triggerControlAction(const SarnControl &control)
{
    if (hasDocument())
        m_session.assets().triggerControlAction(control);
}

// As with setting a value by key, false means an unknown key, and then nothing is sent.
bool EditorCommands::triggerControlAction(const QString &key)
{
    const std::optional<SarnControl> control = m_session.documentControl(key);
    if (!control)
        return false;
    triggerControlAction(*control);
    return true;
}

// --- History --------------------------------------------------------------------------------

void EditorCommands::undo()
{
    m_session.undoHistory().performUndo();
}

void EditorCommands::redo()
{
    m_session.undoHistory().performRedo();
}

bool EditorCommands::canUndo() const
{
    // The model may still hold steps when no document is open, so both conditions have to be met.
    return hasDocument() && m_session.undoModel().canUndo();
}

bool EditorCommands::canRedo() const
{
    return hasDocument() && m_session.undoModel().canRedo();
}

// --- The tool update ------------------------------------------------------------------------

void EditorCommands::setUpdatePrompt(const QString &prompt)
{
    if (hasDocument())
        m_session.toolUpdate().setPrompt(prompt);
}

std::optional<QString> EditorCommands::beginToolUpdate()
{
    // Without a document no update begins, and the caller gets none, the same type that begin
    // returns.
    return hasDocument() ? m_session.toolUpdate().begin() : std::nullopt;
}

void EditorCommands::failToolUpdate(const QString &message)
{
    // There is no document check here, so a failure still reaches the tool update when the
    // document has been closed in the meantime.
    m_session.toolUpdate().fail(message);
}

// --- The sidebar's layout -------------------------------------------------------------------

void EditorCommands::commitLayout(const SarnLayoutCommit &commit)
{
    // A commit without a layout stands for no change. Going on would add an undo step that
    // restores what is already there.
    if (!commit.layout || !hasDocument())
        return;
    ControlEditing &editing = m_session.editing();
    // The snapshot reads the session's canvas layout, so it has to be taken before
    // setControlLayout replaces it.
    editing.recordUndoSnapshot();
    m_session.setControlLayout(*commit.layout);
    editing.refreshDocumentDirtyState();
}

void EditorCommands::applyVisibilityEdit(const SarnVisibilityEdit &edit)
{
    if (!hasDocument())
        return;
    // The card is handled before either snapshot below is taken.
    if (edit.collapsedCardID)
        sarn::collapseHiddenCard(m_session.writableRuntime(), *edit.collapsedCardID);
    // Hiding the card switches every effect off, showing an effect switches it on: overlay
    // edits, each one undo step.
    if (edit.overlayState)
        applyOverlayState(*edit.overlayState);
    // With both an overlay state and a layout the edit leaves two undo steps, the layout's on top,
    // so the first undo gives the layout back and the second the effects. Without a layout this
    // call does nothing.
    commitLayout(edit.layoutCommit);
}

// --- The canvas -----------------------------------------------------------------------------

void EditorCommands::applyCanvasRatioChange(const SarnCanvasRatioChange &change)
{
    // The ratio functions hand back a change even when the choice equals the current state; this
    // check keeps such a choice out of the history.
    if (!change.changed)
        return;
    ControlEditing &editing = m_session.editing();
    editing.recordUndoSnapshot();
    // The signal goes out after the snapshot and before the new ratio is stored, so a directly
    // connected listener still finds the old ratio in the session.
    Q_EMIT m_session.canvasRatioEdited();
    m_session.setCanvasRatio(change.state);
    editing.refreshDocumentDirtyState();
}

void EditorCommands::selectAspectRatio(const QString &ratio)
{
    if (!hasDocument())
        return;
    // The document's own ratio is used twice: to read the canvas's present state and to work out
    // the change. Reading it once keeps both on the same value.
    const SarnDocumentRatio document = m_session.documentRatio();
    applyCanvasRatioChange(
        sarn::selectAspectRatio(ratio, document, m_session.canvas().ratioState(document)));
}

void EditorCommands::applyAutoRenderResolution()
{
    if (!hasDocument())
        return;
    const SarnDocumentRatio document = m_session.documentRatio();
    applyCanvasRatioChange(
        sarn::applyAutoRenderResolution(document, m_session.canvas().ratioState(document)));
}

void EditorCommands::applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked)
{
    if (!hasDocument())
        return;
    // The width, height and lock are passed on as they were entered; what reaches the canvas is
    // the state that the function makes of them.
    const SarnDocumentRatio document = m_session.documentRatio();
    applyCanvasRatioChange(sarn::applyCustomRenderResolution(
        width, height, aspectLocked, document, m_session.canvas().ratioState(document)));
}

// --- Typography -----------------------------------------------------------------------------

void EditorCommands::commitTypography(const SarnTypographyState &next,
                                      const std::optional<SarnUndoCoalescingKey> &key)
{
    if (!hasDocument())
        return;
    EditorRuntime &runtime = m_session.writableRuntime();
    // The commit compares the wanted state with the runtime's and yields the update for the
    // renderer. None means there is nothing to do, so no undo step is recorded.
    const auto update = sarn::typographyCommit(next, runtime.typographyState());
    if (!update)
        return;
    ControlEditing &editing = m_session.editing();
    // The snapshot must come before setTypographyState, or undo would restore the new typography.
    // The key goes with it so that a run of related changes can share one step.
    editing.recordUndoSnapshot(key);
    runtime.setTypographyState(next);
    runtime.send(*update);
    editing.refreshDocumentDirtyState();
}

// --- Overlays and post effects --------------------------------------------------------------

void EditorCommands::applyOverlayState(const SarnOverlayState &state,
                                       const std::optional<SarnUndoCoalescingKey> &key)
{
    if (!hasDocument())
        return;
    m_session.overlays().applyOverlayState(state, key);
}

void EditorCommands::updateOverlay(const QString &id, const QJsonObject &changes,
                                   const std::optional<QString> &streamedOption)
{
    if (!hasDocument())
        return;
    // Without a layer or a change there is nothing to build, and no empty edit reaches the
    // history.
    if (id.isEmpty() || changes.isEmpty())
        return;
    // The key is made of the layer and the option, so streaming the size of one layer does not
    // share a key with its colour or with another layer. An edit that is not streamed has no key.
    std::optional<SarnUndoCoalescingKey> key;
    if (streamedOption)
        key = SarnUndoCoalescingKey::overlayOption(id, *streamedOption);
    // updatingSarnInstance returns a new state and leaves the runtime's as it was;
    // applyOverlayState is what makes it current.
    applyOverlayState(m_session.writableRuntime().overlayState().updatingSarnInstance(id, changes),
                      key);
}

void EditorCommands::resetOverlayTransform(const QString &id)
{
    if (!hasDocument())
        return;
    if (!id.isEmpty())
        applyOverlayState(
            m_session.writableRuntime().overlayState().resettingSarnInstanceTransform(id));
}

void EditorCommands::setOverlayText(const QString &id, const QString &text,
                                    const SarnUndoCoalescingKey &editing, bool sendsToPage)
{
    if (!hasDocument() || id.isEmpty())
        return;
    // This calls the overlays directly because applyOverlayState above has no parameter for
    // sendsToPage. The caller's key stands for the whole text edit.
    m_session.overlays().applyOverlayState(
        m_session.writableRuntime().overlayState().updatingSarnInstance(
            id, QJsonObject{{u"text"_s, text}}),
        editing, true, sendsToPage);
}

bool EditorCommands::removeOverlay(const QString &id,
                                   const std::optional<SarnUndoCoalescingKey> &editing)
{
    if (!hasDocument())
        return false;
    // The trimmed id is used for the row, the removal and the selection alike, so stray spaces
    // cannot make them disagree.
    const QString layerID = id.trimmed();
    const SarnOverlayState &state = m_session.writableRuntime().overlayState();
    const QList<NativeOverlayLayerItem> items = sarn::nativeOverlayLayerItems(state);
    const auto item =
        std::find_if(items.cbegin(), items.cend(),
                     [&](const NativeOverlayLayerItem &row) { return row.id == layerID; });
    // A text without words is no row of the list, and not locked.
    const bool isLocked = item != items.cend() && item->locked;
    // The removal is tried on a copy first. A result equal to the current state means the id
    // matched no layer, and the method reports false without recording a step.
    const SarnOverlayState removed = state.removingLayer(layerID);
    if (isLocked || removed == state)
        return false;
    // The selection is cleared before the layer goes, so the panels are not left editing one that
    // no longer exists.
    if (m_session.overlaySelection().id == layerID)
        m_session.setOverlaySelection({});
    applyOverlayState(removed, editing);
    return true;
}

void EditorCommands::moveOverlayLayer(const QString &id, NativeOverlayLayerMoveDirection direction)
{
    if (!hasDocument())
        return;
    const SarnOverlayState &state = m_session.writableRuntime().overlayState();
    // No order means the layer cannot move that way, and the edit ends without an undo step.
    if (const auto order = sarn::layerOrderMoving(state, id, direction))
        applyOverlayState(state.reorderingLayers(*order));
}

void EditorCommands::reorderOverlayLayers(const QStringList &frontMostFirstIDs)
{
    if (!hasDocument())
        return;
    const SarnOverlayState &state = m_session.writableRuntime().overlayState();
    // The list names the front layer first, as its parameter says. layerOrderFromList turns it
    // into the order the state uses, or gives none when there is nothing to reorder.
    if (const auto order = sarn::layerOrderFromList(state, frontMostFirstIDs))
        applyOverlayState(state.reorderingLayers(*order));
}

void EditorCommands::setOverlayLayerLocked(const QString &id, bool locked)
{
    if (!hasDocument())
        return;
    const QString layerID = id.trimmed();
    if (layerID.isEmpty())
        return;
    // A locked layer can no longer be the one the panels edit.
    if (locked && m_session.overlaySelection().id == layerID)
        m_session.setOverlaySelection({});
    // Unlocking leaves the selection as it is; just the lock flag of the layer is set.
    applyOverlayState(
        m_session.writableRuntime().overlayState().settingSarnInstanceLocked(layerID, locked));
}

void EditorCommands::setStageBackground(const SarnStageBackgroundChange &change)
{
    if (!hasDocument())
        return;
    // Transparency, colour and opacity are set together and share one key on the background row,
    // whichever of them changed, so a drag through colours and opacities counts as one kind of
    // edit.
    applyOverlayState(
        m_session.writableRuntime().overlayState().settingStageBackground(
            change.transparent, change.color, change.opacity),
        SarnUndoCoalescingKey::overlayOption(sarn::backgroundLayerRowID(), u"color"_s));
}

void EditorCommands::setPostEffectValue(const SarnPostEffectDefinition &definition, double value)
{
    if (!hasDocument())
        return;
    // The undo step and the dirty refresh are left to the overlays, as for the other post effect
    // setters.
    m_session.overlays().setPostEffectValue(definition, value);
}

void EditorCommands::setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled)
{
    if (!hasDocument())
        return;
    m_session.overlays().setPostEffectEnabled(definition, enabled);
}

void EditorCommands::setPostEffectVariant(const SarnPostEffectDefinition &definition,
                                          qint64 variant)
{
    if (!hasDocument())
        return;
    m_session.overlays().setPostEffectVariant(definition, variant);
}

void EditorCommands::setPostEffectColor(const SarnPostEffectDefinition &definition,
                                        const QString &color)
{
    if (!hasDocument())
        return;
    // A blank text puts the effect's default back; anything else must be a colour.
    const bool isBlank = color.trimmed().isEmpty();
    // The normalised text is what gets stored, not the one typed in. A text that cannot be
    // normalised is refused before anything changes, so the effect keeps its colour.
    const std::optional<QString> hex = sarn::normalizedHexColorText(color);
    if (!isBlank && !hex) {
        qCWarning(lcSession) << "Refused a colour for the post effect" << definition.key
                             << "- it takes six hexadecimal digits";
        return;
    }
    // After the check above, hex is missing just for a blank text, and an empty string is passed
    // on in its place.
    m_session.overlays().setPostEffectColor(definition, hex.value_or(QString()));
}

void EditorCommands::disableAllPostEffects()
{
    if (!hasDocument())
        return;
    // The effects are switched off in one new state, so a single undo brings them all back.
    applyOverlayState(m_session.writableRuntime().overlayState().disablingAllPostEffects());
}

void EditorCommands::selectOverlay(const QString &id, const QString &kind)
{
    // The selection is kept in the session for the panels and sent to the renderer as well, so
    // both sides mark the same layer. It is no edit: no undo step and no dirty refresh.
    m_session.setOverlaySelection({id, kind});
    m_session.writableRuntime().send(
        SarnOverlayCommand(SarnOverlayCommand::Action::SelectOverlay, id, kind));
}

void EditorCommands::performOverlayContextAction(const QString &id, const QString &selectKind,
                                                 const QString &actionID)
{
    // Nothing changes on this side; the renderer gets the layer, its kind and the chosen action.
    m_session.writableRuntime().send(SarnOverlayCommand(
        SarnOverlayCommand::Action::PerformContextAction, id, selectKind, actionID));
}

// --- Assets and the camera ------------------------------------------------------------------

void EditorCommands::clearAssets()
{
    if (!hasDocument())
        return;
    // EditorAssets takes the undo step and refreshes the dirty flag itself, so doing either here
    // would record the edit twice. The same holds for the three removals that follow.
    m_session.assets().clearAssets();
}

void EditorCommands::removeAssetItem(qsizetype index)
{
    if (!hasDocument())
        return;
    m_session.assets().removeAssetItem(index);
}

void EditorCommands::clearAssetField(const QString &key)
{
    if (!hasDocument())
        return;
    m_session.assets().clearAssetField(key);
}

void EditorCommands::removeAssetFieldItem(const QString &key, qsizetype index)
{
    if (!hasDocument())
        return;
    m_session.assets().removeAssetFieldItem(key, index);
}

void EditorCommands::toggleCamera()
{
    // No document check is needed for the camera commands: EditorCamera ignores them when the
    // camera is not asked for, and refreshes the dirty state just when there is a document.
    m_session.assets().toggleWebcamActive();
}

void EditorCommands::toggleCameraFeed()
{
    m_session.assets().toggleWebcamCanvasFeed();
}

void EditorCommands::flipCamera()
{
    m_session.assets().flipWebcamFacingMode();
}

// --- Projection -------------------------------------------------------------------------------

void EditorCommands::enterProjection()
{
    // The projection commands from here on pass their arguments through unchanged, and any check
    // of an id or a state is left to the projection.
    m_session.projection().enterProjection();
}

void EditorCommands::leaveProjection()
{
    m_session.projection().leaveProjection();
}

void EditorCommands::resetProjection()
{
    m_session.projection().reset();
}

void EditorCommands::toggleProjectorHandles()
{
    m_session.projection().toggleHandles();
}

void EditorCommands::toggleProjectorWireframe()
{
    m_session.projection().toggleWireframe();
}

void EditorCommands::createProjectorCopy()
{
    m_session.projection().createCopy();
}

void EditorCommands::createProjectorMask()
{
    m_session.projection().createMask();
}

void EditorCommands::resetProjectorMode()
{
    // This calls resetAll, while resetProjection above calls reset; they are separate operations
    // and not interchangeable.
    m_session.projection().resetAll();
}

void EditorCommands::selectProjectorSurface(const QString &id)
{
    m_session.projection().selectSurface(id);
}

void EditorCommands::removeProjectorSurface(const QString &id)
{
    m_session.projection().removeSurface(id);
}

void EditorCommands::resetProjectorSurface(const QString &id)
{
    m_session.projection().resetSurface(id);
}

void EditorCommands::updateProjectorMaskColor(const QString &id, const QString &color)
{
    m_session.projection().updateMaskColor(id, color);
}

void EditorCommands::reorderProjectorSurface(const QString &id, qsizetype to)
{
    m_session.projection().reorderSurface(id, to);
}

std::optional<QString> EditorCommands::duplicateProjectorSurface(const QString &id)
{
    // The caller gets the projection's answer as it is, and has to handle none.
    return m_session.projection().duplicateSurface(id);
}

void EditorCommands::updateProjectorWarp(const QString &id, const SarnProjectorWarp &warp)
{
    m_session.projection().updateWarp(id, warp);
}
