// The one way the open document is edited. The sidebar, the overlay tools and panels, and anything
// that drives the editor from outside (input devices, the phone remote, projection) call these;
// each edit is one undo step (a stream of edits of one slider, axis, effect or overlay option
// merges into one), reaches the renderer (control values at most once per 16 ms), and refreshes the
// dirty state. Every command does nothing without a document, and nothing when it changes nothing.
#pragma once

#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <document/typographystate.h>
#include <editor/canvas/overlaylayerlist.h>
#include <projection/projectorsurface.h>
#include <runtime/editorundosnapshot.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class EditorSession;
struct SarnCanvasRatioChange;
struct SarnLayoutCommit;
struct SarnVisibilityEdit;

class EditorCommands
{
public:
    // Made by the session.
    explicit EditorCommands(EditorSession &session);

    // --- Controls ---------------------------------------------------------------------------

    // Checked against the document's control of the key first (ControlEditing::setControlValue):
    // whatever the input, a value the control's schema refuses is logged and never stored.
    void setControlValue(const SarnControl &control, const SarnControlValue &value);
    // The document's control of that key; false when it has none.
    bool setControlValue(const QString &key, const SarnControlValue &value);
    // A button: no edit, no undo step, only the press sent to the tool.
    void triggerControlAction(const SarnControl &control);
    bool triggerControlAction(const QString &key);

    // --- History ----------------------------------------------------------------------------

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    // --- The tool update -----------------------------------------------------------------------
    // The update card's instruction (no edit), the request's start and failure
    // (EditorToolUpdate); the tool it brings opens as a changed document in a new session.

    void setUpdatePrompt(const QString &prompt);
    std::optional<QString> beginToolUpdate();
    void failToolUpdate(const QString &message);

    // --- The sidebar's layout ---------------------------------------------------------------

    void commitLayout(const SarnLayoutCommit &commit);
    // A hide or show: the layout, and the effects it switches off or on.
    void applyVisibilityEdit(const SarnVisibilityEdit &edit);

    // --- The canvas -------------------------------------------------------------------------

    void selectAspectRatio(const QString &ratio);
    void applyAutoRenderResolution();
    void applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked);

    // --- Typography -------------------------------------------------------------------------

    void commitTypography(const SarnTypographyState &next,
                          const std::optional<SarnUndoCoalescingKey> &key = std::nullopt);

    // --- Overlays and post effects ------------------------------------------------------------

    void applyOverlayState(const SarnOverlayState &state,
                           const std::optional<SarnUndoCoalescingKey> &key = std::nullopt);
    // Merges the changes into the overlay's options; the changes of one option streamed from a
    // slider merge into one step.
    void updateOverlay(const QString &id, const QJsonObject &changes,
                       const std::optional<QString> &streamedOption = std::nullopt);
    void resetOverlayTransform(const QString &id);
    // The words of a text overlay, typed in one editing of them (OverlayTextEditing): the words of
    // one editing, under its key, are one undo step however slowly they come. Words typed on the
    // canvas are there already and are not sent back to it.
    void setOverlayText(const QString &id, const QString &text,
                        const SarnUndoCoalescingKey &editing, bool sendsToPage);
    // Removes an image, video or text overlay or a copy of the tool's canvas, as one step (or
    // within an editing's, under its key); a locked layer and the tool's own canvas stay. False
    // when nothing was removed.
    bool removeOverlay(const QString &id,
                       const std::optional<SarnUndoCoalescingKey> &editing = std::nullopt);
    // One step forward or back among the layers.
    void moveOverlayLayer(const QString &id, NativeOverlayLayerMoveDirection direction);
    // The layers in this order, front-most first.
    void reorderOverlayLayers(const QStringList &frontMostFirstIDs);
    void setOverlayLayerLocked(const QString &id, bool locked);
    // A stream of changes (a picker's drag) is one step.
    void setStageBackground(const SarnStageBackgroundChange &change);
    void setPostEffectValue(const SarnPostEffectDefinition &definition, double value);
    void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled);
    void setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant);
    // A colour text (settings/hexcolortext.h), stored as "#RRGGBB", or a blank one for the
    // effect's default; any other text is refused and logged.
    void setPostEffectColor(const SarnPostEffectDefinition &definition, const QString &color);
    void disableAllPostEffects();

    // The page's own handling of an overlay, no edit: select it there (the session's selection
    // follows), or carry out an item of its context menu.
    void selectOverlay(const QString &id, const QString &kind);
    void performOverlayContextAction(const QString &id, const QString &selectKind,
                                     const QString &actionID);

    // --- Assets and the camera ----------------------------------------------------------------

    void clearAssets();
    void removeAssetItem(qsizetype index);
    void clearAssetField(const QString &key);
    void removeAssetFieldItem(const QString &key, qsizetype index);
    void toggleCamera();
    void toggleCameraFeed();
    void flipCamera();

    // --- Projection ---------------------------------------------------------------------------
    // No undo step, no dirty state, never saved; each edit reaches the renderer at once, but
    // warp steps of a drag at most once per 16 ms (see EditorProjection).

    void enterProjection();
    void leaveProjection();
    void resetProjection();
    void toggleProjectorHandles();
    void toggleProjectorWireframe();
    void createProjectorCopy();
    void createProjectorMask();
    void resetProjectorMode();
    void selectProjectorSurface(const QString &id);
    void removeProjectorSurface(const QString &id);
    void resetProjectorSurface(const QString &id);
    void updateProjectorMaskColor(const QString &id, const QString &color);
    void reorderProjectorSurface(const QString &id, qsizetype to);
    std::optional<QString> duplicateProjectorSurface(const QString &id);
    void updateProjectorWarp(const QString &id, const SarnProjectorWarp &warp);

private:
    bool hasDocument() const;
    void applyCanvasRatioChange(const SarnCanvasRatioChange &change);

    EditorSession &m_session;
};
