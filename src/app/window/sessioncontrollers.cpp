/*
 * Builds one set of editing controllers for the open session and rebuilds it whenever the window
 * state reports another session. The controllers reach the document, layout and canvas through a
 * single adapter, which outlives them and asks the window state anew on each call. Control editing
 * is the base of the set: undo, assets and overlays are given a reference to it, so it is made
 * first and destroyed last. Layout and load signals are passed on to whichever controllers are
 * current.
 */
#include "sessioncontrollers.h"

#include "editorassets.h"
#include "editoroverlays.h"
#include "editorsession.h"
#include "mainwindowstate.h"

#include <editor/sidebar/controlediting.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <editor/sidebar/undohistory.h>
#include <runtime/editorruntime.h>

// The window state the editing and the asset operations read and write: the window state's
// document, layout and canvas, and the open session's clean snapshot.
class SessionControllers::DocumentAccess final : public ControlEditingHost, public AssetDocumentHost
{
public:
    explicit DocumentAccess(MainWindowState &state)
        : m_state(state)
    {}

    const SarnDocument *currentDocument() const override
    {
        // Null stands for no open document.
        const auto &document = m_state.currentDocument();
        return document ? &*document : nullptr;
    }
    void setCurrentDocument(const SarnDocument &document) override
    {
        m_state.setCurrentDocument(document);
    }
    QUuid previewLoadID() const override { return m_state.previewLoadID(); }
    SarnControlLayout controlLayout() const override { return m_state.controlLayout(); }
    void setControlLayout(const SarnControlLayout &layout) override
    {
        m_state.setControlLayout(layout);
    }
    std::optional<double> previewAspectRatio() const override
    {
        return m_state.previewAspectRatio();
    }
    void setPreviewAspectRatio(std::optional<double> ratio) override
    {
        m_state.setPreviewAspectRatio(ratio);
    }
    SarnRenderResolution selectedRenderResolution() const override
    {
        return m_state.selectedRenderResolution();
    }
    void setSelectedRenderResolution(const SarnRenderResolution &resolution) override
    {
        m_state.setSelectedRenderResolution(resolution);
    }
    std::optional<SarnDocumentDirtySnapshot> cleanDocumentSnapshot() const override
    {
        // The session is looked up on each call, never stored, so the adapter stays valid when the
        // session is replaced.
        return m_state.session().cleanSnapshot();
    }
    void setCleanDocumentSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot) override
    {
        m_state.session().setCleanSnapshot(snapshot);
    }

    bool hasDocument() const override { return m_state.currentDocument().has_value(); }
    std::optional<SarnControl> documentControl(const QString &key) const override
    {
        // Returns a copy of the first control with this key. No document and an unknown key give
        // the same empty result.
        const auto &document = m_state.currentDocument();
        if (!document)
            return std::nullopt;
        for (const SarnControl &control : document->session.controls) {
            if (control.key == key)
                return control;
        }
        return std::nullopt;
    }

private:
    MainWindowState &m_state;
};

SessionControllers::SessionControllers(MainWindowState &state, AssetPanelHost &assetHost,
                                       SarnErrorNotice &notice, bool isStandaloneMode,
                                       EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_assetHost(assetHost)
    , m_notice(notice)
    , m_isStandaloneMode(isStandaloneMode)
    , m_clock(clock)
    , m_documentAccess(std::make_unique<DocumentAccess>(state))
    , m_mouseUpWatch(new ApplicationMouseUpWatch(this))
{
    // The adapter and the mouse-up watch must exist by now, since the controllers are built on
    // them. Both are kept across sessions.
    makeControllers();
    // The new set is in place before replaced() is emitted, so listeners that ask again get the
    // new controllers. The connections below need no renewal: they read the members when the
    // signal arrives.
    connect(&m_state, &MainWindowState::sessionChanged, this, [this] {
        makeControllers();
        Q_EMIT replaced();
    });
    // A changed order of the effects reaches the page at once.
    connect(&m_state, &MainWindowState::controlLayoutChanged, this,
            [this] { m_overlays->syncPostEffectOrder(m_state.controlLayout()); });
    // A loaded or reloaded document ends any drag.
    // Loads still reading files belong to the document that was open when they began.
    connect(&m_state, &MainWindowState::previewLoadIDChanged, this, [this] {
        m_drag->resetSidebarDrag();
        m_assets->resetPendingLoads();
    });
}

// Defined here because the header only declares the controller types, and unique_ptr needs them
// complete to delete them. Members go in reverse order of declaration, so the controllers are
// destroyed before the adapter they use.
SessionControllers::~SessionControllers() = default;

void SessionControllers::makeControllers()
{
    // The previous session's controllers refer to its runtime: they go first.
    m_drag.reset();
    // Taken down in reverse order of making, with control editing last because undo, assets and
    // overlays refer to it. References handed out by the getters before this point are no longer
    // valid.
    m_overlays.reset();
    m_assets.reset();
    m_undo.reset();
    m_editing.reset();
    EditorRuntime &runtime = m_state.runtime();
    // First, as the next three constructors take a reference to it.
    m_editing =
        std::make_unique<ControlEditing>(runtime, m_state.undoModel(), *m_documentAccess, m_clock);
    m_undo = std::make_unique<UndoHistory>(runtime, m_state.undoModel(), *m_editing);
    m_assets = std::make_unique<EditorAssets>(runtime, *m_editing, m_assetHost, *m_documentAccess,
                                              m_notice);
    m_overlays = std::make_unique<EditorOverlays>(runtime, *m_editing);
    m_drag = std::make_unique<SidebarDragController>(runtime, m_mouseUpWatch, m_isStandaloneMode,
                                                     m_clock);
}
