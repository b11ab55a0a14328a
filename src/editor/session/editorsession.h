// The editor of one open document, and the whole of what the window knows of it: the document, the
// payload the renderer was handed with its load identifier, the canvas record, the overlay the user
// selected, the live values with the commands they send the renderer, the undo history and the
// editor state at the last load or save. It makes and owns the controllers that edit it; anything
// that edits the document goes through its EditorCommands.
//
// Opening a document makes a new session from it and closing makes the empty one, so nothing of
// one document reaches the next and no list of resets has to be kept in step with the fields.
#pragma once

#include "canvasrecord.h"
#include "dirtysnapshot.h"
#include "sessionenvironment.h"

#include <document/overlaymessages.h>
#include <document/sarndocument.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ControlEditing;
class EditorAssets;
class EditorCommands;
class EditorOverlays;
class EditorProjection;
class RendererCoordinator;
class EditorRuntime;
class EditorToolUpdate;
class EditorTypography;
class EditorUndoModel;
class ExternalControlApplier;
class ExternalControlSessionStore;
class SidebarDragController;
class UndoHistory;

// What the file holds while the editor differs from it only in the saved version shown: the
// version the file has as active and the editor state saved with it.
struct SarnSavedVersionState
{
    std::optional<QString> versionID;
    SarnDocumentDirtySnapshot snapshot;

    bool operator==(const SarnSavedVersionState &) const = default;
};

// How a document enters the editor.
struct SarnSessionLoad
{
    // Base64 of the document reduced to its active version (ASCII bytes, shared, never copied).
    std::optional<QByteArray> payload;
    // Whether the payload gives the page the editor's assets; when not, they follow it once the
    // document has rendered.
    bool payloadCarriesAssets = false;
    // The load the renderer's reports must name to reach this session.
    QUuid loadID = QUuid::createUuid();
    // Opened with edits only a save keeps (another saved version shown, a version deleted).
    bool isDirty = false;
    // A switch to another saved version: what the switch knew of the file. The session is clean
    // only when it shows the file's own version as it was saved.
    struct VersionSwitch
    {
        std::optional<SarnSavedVersionState> saved;
    };
    std::optional<VersionSwitch> versionSwitch;
};

// The overlay the user selected on the canvas or in the layers popover.
struct SarnOverlaySelection
{
    std::optional<QString> id;
    std::optional<QString> kind;

    bool operator==(const SarnOverlaySelection &) const = default;
};

class EditorSession : public QObject
{
    Q_OBJECT

public:
    // The session of a window without a document.
    explicit EditorSession(const SarnSessionEnvironment &environment, QObject *parent = nullptr);
    // The document's session, started from its saved editor state.
    EditorSession(const SarnDocument &document, const SarnSessionLoad &load,
                  const SarnSessionEnvironment &environment, QObject *parent = nullptr);
    ~EditorSession() override;

    // --- What the window shows ------------------------------------------------------------

    const std::optional<SarnDocument> &document() const { return m_document; }
    const SarnSessionEnvironment &environment() const { return m_environment; }
    bool hasDocument() const { return m_document.has_value(); }
    // The document's control of that key; none without a document or such a control.
    std::optional<SarnControl> documentControl(const QString &key) const;
    // The payload the renderer is handed. A large one is held only until the page has rendered
    // it: then it is let go of (absent here, isPayloadReleased) and made again from the document
    // when something asks for it (requirePayload).
    const std::optional<QByteArray> &payload() const { return m_payload; }
    bool isPayloadReleased() const { return m_payloadReleased; }
    // A payload held or let go of: the document has one.
    bool hasPayload() const { return m_payload.has_value() || m_payloadReleased; }
    // Makes a payload let go of again, on a worker; payloadChanged once it is held. Nothing for a
    // payload held or being made.
    void requirePayload();
    bool payloadCarriesAssets() const { return m_payloadCarriesAssets; }
    // The size from which a payload is let go of once rendered: below it, what a payload holds is
    // not worth making again.
    static constexpr qsizetype releasedPayloadBytes = qsizetype(4) << 20;
    const QUuid &loadID() const { return m_loadID; }
    const SarnCanvasRecord &canvas() const { return m_canvas; }
    // The canvas's width over height as the record's ratio names it; none for a free ratio.
    std::optional<double> previewAspectRatio() const;
    // The document's own ratio, which a ratio without a number falls back to.
    SarnDocumentRatio documentRatio() const;
    const SarnOverlaySelection &overlaySelection() const { return m_overlaySelection; }
    bool isDirty() const;

    // The live values, read by the views; only the session's controllers write them.
    const EditorRuntime &runtime() const { return *m_runtime; }
    EditorUndoModel &undoModel() const { return *m_undoModel; }

    // --- Its controllers ------------------------------------------------------------------

    // The one way to edit the document.
    EditorCommands &commands() const { return *m_commands; }
    // Reading files into assets, with their panels and progress.
    EditorAssets &assets() const { return *m_assets; }
    // The sidebar's cards: which are expanded, and the drag of a card or a row.
    SidebarDragController &drag() const { return *m_drag; }
    // The typeface choices and this machine's fonts.
    EditorTypography &typography() const { return *m_typography; }
    // The tool update's instruction and request state.
    EditorToolUpdate &toolUpdate() const { return *m_toolUpdate; }
    // The controllers behind the commands.
    ControlEditing &editing() const { return *m_editing; }
    UndoHistory &undoHistory() const { return *m_undoHistory; }
    EditorOverlays &overlays() const { return *m_overlays; }
    // The external-control binds of this document, which end with it; routed inputs are applied
    // through the commands.
    ExternalControlSessionStore &externalControls() const { return *m_externalControls; }
    // The projector surfaces and projection mode (never saved, no undo).
    EditorProjection &projection() const { return *m_projection; }

    // --- Snapshots ------------------------------------------------------------------------

    // Everything an edit can change, as it stands now.
    SarnEditorUndoSnapshot undoSnapshot() const;
    // Everything a save writes, as it stands now.
    SarnDocumentDirtySnapshot dirtySnapshot() const;
    // The kinds of edit a save would keep, by the clean snapshot; empty when that is unknown.
    QList<SarnUnsavedChange> unsavedChanges() const;
    // The editor state a save writes: the live values, the canvas record and the selected ratio
    // (else the document's), normalised.
    SarnDocument::EditorState editorState() const;
    // The editor state at the last load or save; none while the document counts as changed.
    const std::optional<SarnDocumentDirtySnapshot> &cleanSnapshot() const
    {
        return m_cleanSnapshot;
    }
    // What a switch away from this session's version knows of the file: the file's version and
    // state while nothing but the version shown differs from the file; none once there are edits
    // only a save keeps.
    std::optional<SarnSavedVersionState> savedVersionForSwitch() const;

    // --- What the file flows tell it -------------------------------------------------------

    // The document was saved as `saved`, holding the editor state `written`: it is clean again
    // unless it changed while the save ran.
    void markSaved(const SarnDocument &saved, const SarnDocumentDirtySnapshot &written);
    // The same document under another name or in another folder.
    void relocate(const SarnDocument &relocated);
    // The user chose to drop the edits: the document stops counting as changed.
    void discardEdits();
    // The renderer loads the document again under a new load (its page process ended).
    void reloadRenderer(const QByteArray &payload, bool payloadCarriesAssets, const QUuid &loadID);

    // --- What the renderer reports ---------------------------------------------------------

    // The page's reports reach this session's controllers while it lives.
    void listenTo(const RendererCoordinator &page);

    // The page rendered this session's load: assets the payload did not carry follow it, and a
    // large payload is let go of.
    void handleDocumentRendered(const QUuid &loadID);
    // The size and frame rate the page draws at, stored by the canvas's rule.
    void handleRenderMetrics(const SarnRenderMetricsEvent &event);
    // An overlay state the user made on the canvas of this session's load.
    void handleOverlayReport(const SarnOverlayRuntimeEvent &event, const QUuid &loadID);
    // The page's selection of an overlay, or none.
    void setOverlaySelection(const SarnOverlaySelection &selection);

    // --- Written by the session's controllers ---------------------------------------------

    void setDocument(const SarnDocument &document);
    void setControlLayout(const SarnControlLayout &layout);
    // The ratio, resolution and measured size, from the ratio operations or an undo step.
    void setCanvasRatio(const SarnCanvasRatioState &state);
    void setCleanSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot);

Q_SIGNALS:
    void documentChanged();
    // A new payload or load identifier: the renderer loads the document again.
    void loadChanged();
    // The payload was let go of, or is held again (requirePayload), for the same load.
    void payloadChanged();
    void controlLayoutChanged();
    void aspectRatioChanged();
    void renderResolutionChanged();
    // The renderer's size or frame rate.
    void measuredRenderChanged();
    void overlaySelectionChanged();
    // A ratio or resolution choice of the user (not an undo step): the canvas follows it.
    void canvasRatioEdited();

private:
    friend class ControlEditing;
    friend class EditorAssets;
    friend class EditorCamera;
    friend class EditorCommands;
    friend class EditorOverlays;
    friend class EditorProjection;
    friend class EditorToolUpdate;
    friend class UndoHistory;
    // Tests put the live values in the state a case needs.
    friend class SessionTestAccess;

    EditorRuntime &writableRuntime() const { return *m_runtime; }
    void makeControllers();
    void setCanvas(const SarnCanvasRecord &canvas);

    SarnSessionEnvironment m_environment;
    std::optional<SarnDocument> m_document;
    std::optional<QByteArray> m_payload;
    bool m_payloadReleased = false;
    // The load whose payload a worker is making again.
    std::optional<QUuid> m_payloadMakingLoadID;
    bool m_payloadCarriesAssets = false;
    QUuid m_loadID = QUuid::createUuid();
    SarnCanvasRecord m_canvas;
    SarnOverlaySelection m_overlaySelection;

    EditorRuntime *m_runtime = nullptr;
    EditorUndoModel *m_undoModel = nullptr;
    std::optional<SarnDocumentDirtySnapshot> m_cleanSnapshot;
    // Set by a switch to a version other than the file's: the state the version was shown in
    // and what the switch knew of the file.
    std::optional<SarnDocumentDirtySnapshot> m_switchedSnapshot;
    std::optional<SarnSavedVersionState> m_savedVersion;

    // Made after the state they edit and gone before it, the later ones first.
    std::unique_ptr<ControlEditing> m_editing;
    std::unique_ptr<UndoHistory> m_undoHistory;
    std::unique_ptr<EditorOverlays> m_overlays;
    std::unique_ptr<EditorAssets> m_assets;
    std::unique_ptr<SidebarDragController> m_drag;
    std::unique_ptr<EditorTypography> m_typography;
    std::unique_ptr<EditorProjection> m_projection;
    std::unique_ptr<EditorToolUpdate> m_toolUpdate;
    std::unique_ptr<EditorCommands> m_commands;
    std::unique_ptr<ExternalControlSessionStore> m_externalControls;
    std::unique_ptr<ExternalControlApplier> m_externalControlApplier;
};
