/*
 * Holds one open document with what surrounds it: the canvas record, the payload for the page, the
 * snapshots that decide whether it is dirty, and the controllers that edit it. Values the user
 * edits live in the runtime, while ratio, resolution and layout live in m_canvas; undo snapshots,
 * dirty snapshots and the state to save are each put together from both. Canvas changes go through
 * setCanvas, which signals just the parts that differ. The load id ties the page's reports to the
 * load they belong to, so that late ones can be dropped.
 */
#include "editorsession.h"

#include "controlediting.h"
#include "editorassets.h"
#include "editorcommands.h"
#include "editoroverlays.h"
#include "editorprojection.h"
#include "editortoolupdate.h"
#include "editortypography.h"
#include "externalcontrolapplier.h"
#include "undohistory.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <runtime/observedstore.h>
#include <runtime/renderer/renderercoordinator.h>

#include <QFutureWatcher>
#include <QtConcurrent>

EditorSession::EditorSession(const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_runtime(new EditorRuntime(this))
    , m_undoModel(new EditorUndoModel(environment.clock, this))
{
    makeControllers();
}

EditorSession::EditorSession(const SarnDocument &document, const SarnSessionLoad &load,
                             const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_document(document)
    , m_payload(load.payload)
    , m_payloadCarriesAssets(load.payloadCarriesAssets)
    , m_loadID(load.loadID)
    , m_canvas(SarnCanvasRecord::ofDocument(document.session))
    , m_runtime(new EditorRuntime(this))
    , m_undoModel(new EditorUndoModel(environment.clock, this))
{
    const SarnSessionMetadata &session = document.session;
    m_runtime->setAssetState(session.assets);
    m_runtime->setWebcamState(SarnWebcamState(session.webcam));
    m_runtime->setTypographyState(session.typography);
    m_runtime->setOverlayState(session.overlays);
    // The map starts empty, so the values in it come from the document's controls alone.
    QMap<QString, SarnControlValue> values;
    sarn::addMissingControlValues(values, session.controls);
    m_runtime->setControlValues(values);

    // Taken only after the runtime has received the document's state, because the snapshot reads
    // the runtime and the canvas. Taken earlier, it would differ from later ones without any edit.
    const SarnDocumentDirtySnapshot started = dirtySnapshot();
    if (load.versionSwitch) {
        // The file still names the version it was saved with: another one shown is a change only
        // a save keeps, unless this is the file's own version again, as it was saved.
        m_savedVersion = load.versionSwitch->saved;
        m_switchedSnapshot = started;
        // Say the file was saved with version A. Showing B gives another id, so there is no clean
        // snapshot and the document starts dirty. Switching back to A gives the same id, and if
        // the snapshot also equals the saved one the document is clean again. The saved id is
        // tested for being there first, because two missing ids would compare equal.
        const bool isSaved = m_savedVersion && m_savedVersion->versionID &&
                             m_savedVersion->versionID == session.activeHistoryVersionID &&
                             m_savedVersion->snapshot == started;
        if (isSaved)
            m_cleanSnapshot = started;
        m_runtime->setIsDocumentDirty(!isSaved);
    } else {
        // A document that starts dirty gets no clean snapshot, so there is no saved state to
        // compare with until one is set.
        if (!load.isDirty)
            m_cleanSnapshot = started;
        m_runtime->setIsDocumentDirty(load.isDirty);
    }
    // Comes last because controllers read the session while they are built: the overlays, for one,
    // take the effects' order from the canvas.
    makeControllers();
}

EditorSession::~EditorSession() = default;

void EditorSession::makeControllers()
{
    // Built first, since the undo history, the overlays and the assets are each given a reference
    // to it. In the same way the external control store has to exist before its applier.
    m_editing = std::make_unique<ControlEditing>(*this, m_environment.clock);
    m_undoHistory = std::make_unique<UndoHistory>(*this, *m_editing);
    m_overlays = std::make_unique<EditorOverlays>(*this, *m_editing);
    m_assets = std::make_unique<EditorAssets>(*this, *m_editing, m_environment);
    m_drag = std::make_unique<SidebarDragController>(*m_runtime, m_environment.mouseUpWatch,
                                                     m_environment.isStandaloneMode,
                                                     m_environment.clock);
    m_typography = std::make_unique<EditorTypography>(*this, *m_runtime);
    m_projection = std::make_unique<EditorProjection>(*this, m_environment.clock);
    m_toolUpdate = std::make_unique<EditorToolUpdate>(*this);
    m_commands = std::make_unique<EditorCommands>(*this);
    m_externalControls = std::make_unique<ExternalControlSessionStore>();
    m_externalControlApplier = std::make_unique<ExternalControlApplier>(*this, *m_externalControls);
}

// --- What the window shows ------------------------------------------------------------------

std::optional<SarnControl> EditorSession::documentControl(const QString &key) const
{
    if (!m_document)
        return std::nullopt;
    for (const SarnControl &control : m_document->session.controls) {
        if (control.key == key)
            return control;
    }
    return std::nullopt;
}

SarnDocumentRatio EditorSession::documentRatio() const
{
    if (!m_document)
        return {};
    return {m_document->session.ratio, m_document->session.aspectRatio};
}

std::optional<double> EditorSession::previewAspectRatio() const
{
    return m_canvas.aspectRatioValue(documentRatio());
}

bool EditorSession::isDirty() const
{
    return m_runtime->isDocumentDirty();
}

// --- Snapshots ------------------------------------------------------------------------------

SarnEditorUndoSnapshot EditorSession::undoSnapshot() const
{
    return sarn::makeEditorUndoSnapshot(*m_runtime, m_canvas);
}

SarnDocumentDirtySnapshot EditorSession::dirtySnapshot() const
{
    return sarn::makeDocumentDirtySnapshot(*m_runtime, m_canvas);
}

QList<SarnUnsavedChange> EditorSession::unsavedChanges() const
{
    return sarn::unsavedChanges(m_cleanSnapshot, dirtySnapshot());
}

// Gathers what a save needs from its two homes: the runtime for values, overlays, assets,
// typography and camera, the canvas for ratio, resolution and layout.
SarnDocument::EditorState EditorSession::editorState() const
{
    const EditorRuntime &runtime = *m_runtime;
    SarnDocument::EditorState state;
    state.controlValues = runtime.controlValues();
    // A ratio selected on the canvas wins over the one the document came with.
    state.ratio = sarn::normalizedAspectRatio(
        m_canvas.aspectRatio.value_or(m_document ? m_document->session.ratio : QString()));
    state.resolution = m_canvas.renderResolution;
    state.controlLayout = m_canvas.controlLayout;
    state.overlays = runtime.overlayState();
    state.assets = runtime.assetState();
    state.typography = runtime.typographyState();
    state.camera = runtime.webcamState();
    return state;
}

// Tells the next session what the file holds, so that a return to the file's own version can start
// clean. Going from A to B to C and back to A without an edit, A hands over its own id and clean
// snapshot, and B and C pass that same record on. An edit on the way breaks the chain and gives
// none.
std::optional<SarnSavedVersionState> EditorSession::savedVersionForSwitch() const
{
    if (!m_document)
        return std::nullopt;
    const SarnDocumentDirtySnapshot current = dirtySnapshot();
    // A clean snapshot is taken only while the version shown is the file's.
    if (m_cleanSnapshot) {
        // Edits since the save mean that the state being left is not the one in the file.
        if (current != *m_cleanSnapshot)
            return std::nullopt;
        return SarnSavedVersionState{m_document->session.activeHistoryVersionID, *m_cleanSnapshot};
    }
    // Another version, unedited since it was shown: the file is as the switch to it left it.
    if (m_switchedSnapshot && current == *m_switchedSnapshot)
        return m_savedVersion;
    return std::nullopt;
}

// --- What the file flows tell it ------------------------------------------------------------

void EditorSession::markSaved(const SarnDocument &saved, const SarnDocumentDirtySnapshot &written)
{
    setDocument(saved);
    m_cleanSnapshot = written;
    // Compared again instead of simply set to false: an edit made after the written snapshot was
    // taken is not in the file, so the document stays dirty. With no such edit the two are equal
    // and it becomes clean.
    m_runtime->setIsDocumentDirty(dirtySnapshot() != written);
}

// Only the document is replaced. The clean snapshot and the dirty flag stay, so unsaved edits are
// still unsaved afterwards.
void EditorSession::relocate(const SarnDocument &relocated)
{
    setDocument(relocated);
}

void EditorSession::discardEdits()
{
    // Only the flag goes down; the edited values and the clean snapshot are left as they are.
    m_runtime->setIsDocumentDirty(false);
}

// The new load id makes reports of the load before fail their checks, and lowering
// m_payloadReleased makes a payload still being built for that load be dropped. All fields are set
// before the signal, so its listeners see the new load complete.
void EditorSession::reloadRenderer(const QByteArray &payload, bool payloadCarriesAssets,
                                   const QUuid &loadID)
{
    m_payload = payload;
    m_payloadReleased = false;
    m_payloadCarriesAssets = payloadCarriesAssets;
    m_loadID = loadID;
    Q_EMIT loadChanged();
}

void EditorSession::requirePayload()
{
    // Does nothing while the payload is still held or is already being made for this load, so
    // repeated requests share one job.
    if (!m_payloadReleased || m_payloadMakingLoadID == m_loadID || !m_document)
        return;
    // One of an earlier load still being made is not waited for: it is dropped when it comes.
    m_payloadMakingLoadID = m_loadID;
    auto *made = new QFutureWatcher<QByteArray>(this);
    // Connected before the future is set, as a quick job could otherwise finish unnoticed. The
    // load id is captured by value to tell later whether this result still belongs to the current
    // load.
    connect(made, &QFutureWatcherBase::finished, this, [this, made, loadID = m_loadID] {
        made->deleteLater();
        // A later load may have put its own id here meanwhile; clearing that one would let a
        // second job start for it.
        if (m_payloadMakingLoadID == loadID)
            m_payloadMakingLoadID.reset();
        // A new load brought a payload of its own meanwhile.
        if (loadID != m_loadID || !m_payloadReleased)
            return;
        m_payload = made->result();
        m_payloadReleased = false;
        Q_EMIT payloadChanged();
    });
    // The task gets a copy of the document, because m_document can be replaced on this thread
    // while the payload is being built on another.
    made->setFuture(
        QtConcurrent::run([document = *m_document] { return document.rendererPayload(); }));
}

// --- What the renderer reports --------------------------------------------------------------

void EditorSession::handleDocumentRendered(const QUuid &loadID)
{
    if (loadID != m_loadID)
        return;
    // The page has the assets from the payload, and every change since as an update of its own;
    // only a payload whose stored assets the editor had to complete needs the editor's state.
    const SarnAssetState &assets = m_runtime->assetState();
    if (!m_payloadCarriesAssets && !assets.isEmpty())
        m_runtime->send(SarnAssetUpdate(assets));
    // The page holds the document now; a page that asks for it again (a phone, a page made
    // after this one ended) has it made from the document.
    if (m_payload && m_payload->size() >= releasedPayloadBytes) {
        m_payload.reset();
        // Raised before the signal, so that a listener calling requirePayload from it is not
        // turned away.
        m_payloadReleased = true;
        Q_EMIT payloadChanged();
    }
}

void EditorSession::listenTo(const RendererCoordinator &page)
{
    connect(&page, &RendererCoordinator::overlayEvent, this, &EditorSession::handleOverlayReport);
    connect(&page, &RendererCoordinator::renderMetrics, this, &EditorSession::handleRenderMetrics);
    connect(&page, &RendererCoordinator::controlSchemaEvent, this,
            [this](const SarnControlSchemaEvent &event) {
                m_editing->handleControlSchemaEvent(event);
            });
    m_assets->listenTo(page);
}

void EditorSession::handleRenderMetrics(const SarnRenderMetricsEvent &event)
{
    const SarnCanvasRatioState next =
        sarn::handleRenderMetrics(event, m_canvas.ratioState(documentRatio()));
    // Only the two measured values are taken over; the rest of the canvas stays as it is.
    SarnCanvasRecord canvas = m_canvas;
    canvas.measuredRenderSize = next.measuredRenderSize;
    canvas.measuredRenderFramesPerSecond = int(next.measuredRenderFramesPerSecond);
    setCanvas(canvas);
}

void EditorSession::handleOverlayReport(const SarnOverlayRuntimeEvent &event, const QUuid &loadID)
{
    // A report of the document before would land in the one after it.
    if (!m_document || loadID.isNull() || loadID != m_loadID)
        return;
    m_overlays->applyOverlayStateFromRenderer(event);
}

void EditorSession::setOverlaySelection(const SarnOverlaySelection &selection)
{
    // The signal goes out only when the selection differs, so setting the same one again is
    // silent.
    if (sarn::storeIfChanged(m_overlaySelection, selection))
        Q_EMIT overlaySelectionChanged();
}

// --- Written by the session's controllers ---------------------------------------------------

void EditorSession::setDocument(const SarnDocument &document)
{
    if (sarn::storeIfChanged(m_document, std::optional(document)))
        Q_EMIT documentChanged();
}

void EditorSession::setControlLayout(const SarnControlLayout &layout)
{
    // Works on a copy, because setCanvas finds what changed by comparing with the record still in
    // m_canvas.
    SarnCanvasRecord canvas = m_canvas;
    canvas.controlLayout = layout;
    setCanvas(canvas);
}

void EditorSession::setCanvasRatio(const SarnCanvasRatioState &state)
{
    setCanvas(m_canvas.withRatioState(state));
}

void EditorSession::setCleanSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot)
{
    // Leaves the dirty flag alone; bringing it in line is up to the caller.
    m_cleanSnapshot = snapshot;
}

void EditorSession::setCanvas(const SarnCanvasRecord &canvas)
{
    if (canvas == m_canvas)
        return;
    // The new record is in place before the first signal, so a listener to one part already reads
    // the others as new. The old one is kept for the comparisons: a change of ratio alone emits
    // aspectRatioChanged and nothing else, while one that also sets another resolution emits both.
    const SarnCanvasRecord before = std::exchange(m_canvas, canvas);
    if (before.controlLayout != m_canvas.controlLayout) {
        // The page reads the effects' order from the layout only when it loads.
        m_overlays->syncPostEffectOrder(m_canvas.controlLayout);
        Q_EMIT controlLayoutChanged();
    }
    if (before.aspectRatio != m_canvas.aspectRatio)
        Q_EMIT aspectRatioChanged();
    if (before.renderResolution != m_canvas.renderResolution)
        Q_EMIT renderResolutionChanged();
    if (before.measuredRenderSize != m_canvas.measuredRenderSize ||
        before.measuredRenderFramesPerSecond != m_canvas.measuredRenderFramesPerSecond)
        Q_EMIT measuredRenderChanged();
}
