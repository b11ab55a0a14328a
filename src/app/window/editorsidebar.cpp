#include "editorsidebar.h"

#include "documentsaving.h"
#include "editorassets.h"
#include "editorsession.h"
#include "fileflowhost.h"
#include "mainwindowsettings.h"
#include "mainwindowstate.h"

#include <editor/canvas/fontlisting.h>
#include <editor/canvas/typographyselection.h>
#include <editor/sidebar/layoutedits.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <editor/sidebar/undohistory.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <settings/preferencesstore.h>

#include <QFutureWatcher>
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString renamePromptInformativeText = u"Leave the name empty to restore the default."_s;

} // namespace

// The window state the editing and the asset operations read and write: the window state's
// document, layout and canvas, and the open session's clean snapshot.
class EditorSidebar::DocumentAccess final : public ControlEditingHost, public AssetDocumentHost
{
public:
    explicit DocumentAccess(MainWindowState &state)
        : m_state(state)
    {}

    const SarnDocument *currentDocument() const override
    {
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
        return m_state.session().cleanSnapshot();
    }
    void setCleanDocumentSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot) override
    {
        m_state.session().setCleanSnapshot(snapshot);
    }

    bool hasDocument() const override { return m_state.currentDocument().has_value(); }
    std::optional<SarnControl> documentControl(const QString &key) const override
    {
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

EditorSidebar::EditorSidebar(MainWindowState &state, FileFlowHost &host, AssetPanelHost &assetHost,
                             SarnErrorNotice &notice, SarnPreferencesStore &preferences,
                             EditorSidebarEnvironment environment, EditorClock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_host(host)
    , m_preferences(preferences)
    , m_environment(std::move(environment))
    , m_clock(clock)
    , m_assetHost(assetHost)
    , m_notice(notice)
    , m_documentAccess(std::make_unique<DocumentAccess>(state))
    , m_mouseUpWatch(new ApplicationMouseUpWatch(this))
    , m_ratioTransition(new AspectRatioTransition(clock, this))
    , m_panel(new SidebarPanelModel({.arrangement = *this,
                                     .header = *this,
                                     .ratioTypography = *this,
                                     .controls = *this,
                                     .media = *this,
                                     .geometry = *this},
                                    this))
{
    makeSessionControllers();
    connect(
        m_ratioTransition, &AspectRatioTransition::isAspectRatioTransitioningChanged, this, [this] {
            m_state.setIsAspectRatioTransitioning(m_ratioTransition->isAspectRatioTransitioning());
        });

    connectState();
    connectSession();
    refreshPanelNow();
}

EditorSidebar::~EditorSidebar() = default;

void EditorSidebar::makeSessionControllers()
{
    // The previous session's controllers refer to its runtime: they go first.
    m_drag.reset();
    m_assets.reset();
    m_undo.reset();
    m_editing.reset();
    EditorRuntime &runtime = m_state.runtime();
    m_editing =
        std::make_unique<ControlEditing>(runtime, m_state.undoModel(), *m_documentAccess, m_clock);
    m_undo = std::make_unique<UndoHistory>(runtime, m_state.undoModel(), *m_editing);
    m_assets = std::make_unique<EditorAssets>(runtime, *m_editing, m_assetHost, *m_documentAccess,
                                              m_notice);
    m_drag = std::make_unique<SidebarDragController>(runtime, m_mouseUpWatch,
                                                     m_environment.isStandaloneMode, m_clock);
}

// --- The panel's requests -------------------------------------------------------------------

QString EditorSidebar::beginSidebarDrag(const SarnSidebarDragEntity &entity)
{
    return m_drag->beginSidebarDrag(entity);
}

void EditorSidebar::finishSidebarDrag()
{
    m_drag->resetSidebarDrag();
}

void EditorSidebar::hideSidebarCard(const QString &cardID)
{
    setSidebarCardHidden(cardID, true);
}

void EditorSidebar::hideControlItem(const QString &controlKey)
{
    setControlItemHidden(controlKey, true);
}

void EditorSidebar::setSidebarCardExpanded(const QString &cardID, bool expanded)
{
    sarn::setSidebarCardExpanded(m_state.runtime(), cardID, expanded);
}

void EditorSidebar::sidebarLogoReturn()
{
    if (!m_environment.isStandaloneMode && m_environment.returnToHome)
        m_environment.returnToHome();
}

void EditorSidebar::presentDocumentInfo()
{
    if (m_environment.presentDocumentInfo)
        m_environment.presentDocumentInfo();
}

void EditorSidebar::presentManageControls()
{
    // Never asked for: canManageControls() is false until the sheet exists.
}

void EditorSidebar::setControlValue(const SarnControl &control, const SarnControlValue &value)
{
    m_editing->setControlValue(control, value);
}

void EditorSidebar::triggerControlAction(const SarnControl &control)
{
    // A button press is no edit: no undo step, no dirty change.
    m_assets->triggerControlAction(control);
}

void EditorSidebar::toggleCamera()
{
    m_assets->toggleWebcamActive();
}

void EditorSidebar::toggleCanvasFeed()
{
    m_assets->toggleWebcamCanvasFeed();
}

void EditorSidebar::pickAssetFiles(SarnAssetMode mode, bool append)
{
    m_assets->pickAssetFiles(mode, append);
}

void EditorSidebar::clearAssets()
{
    m_assets->clearAssets();
}

void EditorSidebar::removeAssetItem(qsizetype index)
{
    m_assets->removeAssetItem(index);
}

void EditorSidebar::toggleAssetPlayback()
{
    m_assets->toggleAssetPlayback();
}

void EditorSidebar::pickControlAssetFiles(const SarnControl &control, bool append)
{
    m_assets->pickControlAssetFiles(control, append);
}

void EditorSidebar::importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                               bool append)
{
    m_assets->importDroppedControlAssets(files, control, append);
}

void EditorSidebar::clearAssetField(const QString &controlKey)
{
    m_assets->clearAssetField(controlKey);
}

void EditorSidebar::removeAssetFieldItem(const QString &controlKey, qsizetype index)
{
    m_assets->removeAssetFieldItem(controlKey, index);
}

void EditorSidebar::sendAssetPlayback(const QString &controlKey,
                                      SarnAssetPlaybackUpdate::Action action,
                                      std::optional<double> seconds)
{
    m_assets->sendAssetPlayback(controlKey, action, seconds);
}

// --- Feeding the panel --------------------------------------------------------------------

void EditorSidebar::connectSession()
{
    // Connections to the session's objects end with them.
    EditorRuntime &runtime = m_state.runtime();
    for (auto signal :
         {&EditorRuntime::typographyStateChanged, &EditorRuntime::assetStateChanged,
          &EditorRuntime::overlayStateChanged, &EditorRuntime::webcamStateChanged,
          &EditorRuntime::projectorStateChanged, &EditorRuntime::selectedAspectRatioChanged,
          &EditorRuntime::draggedSidebarEntityChanged,
          &EditorRuntime::expandedSidebarCardIDsChanged,
          &EditorRuntime::isLoadingTypographyFontsChanged})
        connect(&runtime, signal, this, &EditorSidebar::schedulePanelRefresh);
    // The save state changes only the header.
    connect(&runtime, &EditorRuntime::isDocumentDirtyChanged, this,
            &EditorSidebar::refreshPanelInputs);
    // The media views read the asset state, the playback reports and the camera directly.
    for (auto signal :
         {&EditorRuntime::assetStateChanged, &EditorRuntime::assetPlaybackStatesChanged,
          &EditorRuntime::isLoadingAssetsChanged, &EditorRuntime::webcamStateChanged})
        connect(&runtime, signal, this, &EditorSidebar::refreshMedia);
    for (auto signal : {&EditorAssets::loadProgressChanged, &EditorAssets::loadingFieldKeysChanged})
        connect(m_assets.get(), signal, this, &EditorSidebar::refreshMedia);
    // Values change on every slider step: they bypass the card list.
    connect(&runtime, &EditorRuntime::controlValuesChanged, this,
            &EditorSidebar::refreshControlValues);
}

void EditorSidebar::connectState()
{
    connect(&m_state, &MainWindowState::sessionChanged, this, [this] {
        makeSessionControllers();
        connectSession();
        refreshPanelNow();
    });
    for (auto signal :
         {&MainWindowState::currentDocumentChanged, &MainWindowState::controlLayoutChanged})
        connect(&m_state, signal, this, &EditorSidebar::schedulePanelRefresh);
    for (auto signal : {&SarnPreferencesStore::editorSidebarWidthChanged,
                        &SarnPreferencesStore::editorSidebarPlacementRawValueChanged})
        connect(&m_preferences, signal, this, &EditorSidebar::refreshPanelInputs);
    // A loaded or reloaded document ends any drag.
    // Loads still reading files belong to the document that was open when they began.
    connect(&m_state, &MainWindowState::previewLoadIDChanged, this, [this] {
        m_drag->resetSidebarDrag();
        m_assets->resetPendingLoads();
    });
}

void EditorSidebar::schedulePanelRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &EditorSidebar::refreshPanelNow, Qt::QueuedConnection);
}

void EditorSidebar::refreshPanelNow()
{
    m_refreshScheduled = false;
    const EditorRuntime &runtime = m_state.runtime();
    const QList<SarnSidebarCard> cards = makeSidebarCards(false);
    m_panel->setSectionList(
        sarn::makeSidebarSectionList(cards, runtime, m_environment.isStandaloneMode));
    refreshControlValues();
    if (const auto &document = m_state.currentDocument())
        m_panel->setRatio(sarn::sidebarSectionRatio(runtime, *document));
    else
        m_panel->setRatio(runtime.selectedAspectRatio().value_or(QString()));
    m_panel->setTypography(runtime.typographyState(), runtime.isLoadingTypographyFonts());
    refreshMedia();
    refreshPanelInputs();
}

void EditorSidebar::refreshMedia()
{
    const EditorRuntime &runtime = m_state.runtime();
    SidebarMediaModel *media = m_panel->media();
    media->setAssetState(runtime.assetState());
    media->setPlaybackStates(runtime.assetPlaybackStates());
    media->setLoading(runtime.isLoadingAssets(), m_assets->loadProgress());
    media->setLoadingFieldKeys(m_assets->loadingFieldKeys());
    media->setWebcamState(runtime.webcamState());
}

void EditorSidebar::refreshPanelInputs()
{
    const auto &document = m_state.currentDocument();
    const double windowWidth = m_environment.windowWidth();
    SarnMainWindowSettings settings;
    if (m_environment.windowSettings) {
        settings = m_environment.windowSettings();
    } else {
        settings.stored = SarnMainWindowStoredValues::fromStore(m_preferences);
    }
    const SarnViewerWidthRange range = settings.sidebarWidthRange(windowWidth);

    SidebarPanelInputs inputs = m_panel->inputs();
    inputs.documentTitle = document ? document->displayTitle() : QString();
    inputs.isCloudDocument = document && document->mySarnsItemID().has_value();
    inputs.isDocumentDirty = m_state.runtime().isDocumentDirty();
    inputs.isStandaloneMode = m_environment.isStandaloneMode;
    inputs.standaloneAppName = m_environment.standaloneAppName;
    inputs.sidebarWidth = settings.effectiveSidebarWidth(windowWidth);
    inputs.widthRange = {range.lower, range.upper};
    inputs.containerWidth = m_environment.containerWidth();
    inputs.side = settings.isSidebarTrailing() ? SarnSidebarPlacement::Trailing
                                               : SarnSidebarPlacement::Leading;
    inputs.isDarkInterface = settings.isDarkInterface;
    inputs.primaryChromeColor = settings.primaryChromeColor();
    inputs.panelOverlayColor = settings.panelOverlayColor();
    inputs.panelStrokeColor = settings.panelStrokeColor();
    inputs.panelShadowColor = settings.panelShadowColor();
    inputs.toolbarOverlayColor = settings.toolbarOverlayColor();
    m_panel->setInputs(inputs);
}

void EditorSidebar::refreshControlValues()
{
    // A control without a live value shows its card's own value; the panel fills that in.
    m_panel->setControlValues(m_state.runtime().controlValues());
}

sarn::SidebarCardSources EditorSidebar::cardSources() const
{
    return sarn::SidebarCardSources::fromRuntime(m_state.runtime(), m_state.controlLayout(),
                                                 m_environment.isStandaloneMode);
}

QList<SarnSidebarCard> EditorSidebar::makeSidebarCards(bool includeHidden) const
{
    const auto &document = m_state.currentDocument();
    if (!document)
        return {};
    return sarn::makeSidebarCards(*document, cardSources(), includeHidden);
}

// --- Layout edits ---------------------------------------------------------------------------

void EditorSidebar::applyLayoutCommit(const SarnLayoutCommit &commit)
{
    if (!commit.layout)
        return;
    m_editing->recordUndoSnapshot();
    m_state.setControlLayout(*commit.layout);
    m_editing->refreshDocumentDirtyState();
}

void EditorSidebar::applyVisibilityEdit(const SarnVisibilityEdit &edit)
{
    if (edit.collapsedCardID)
        sarn::collapseHiddenCard(m_state.runtime(), *edit.collapsedCardID);
    if (edit.overlayState && *edit.overlayState != m_state.runtime().overlayState()) {
        m_editing->recordUndoSnapshot();
        EditorRuntime &runtime = m_state.runtime();
        runtime.setOverlayState(*edit.overlayState);
        runtime.setOverlayUpdate(SarnOverlayUpdate(*edit.overlayState));
        m_editing->refreshDocumentDirtyState();
    }
    applyLayoutCommit(edit.layoutCommit);
}

void EditorSidebar::moveSidebarCard(const QString &draggedID, const QString &targetID)
{
    const auto &document = m_state.currentDocument();
    applyLayoutCommit(sarn::sidebarCardMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  draggedID, targetID));
}

void EditorSidebar::moveSidebarItem(const QString &groupName, const QString &draggedKey,
                                    const QString &targetKey)
{
    const auto &document = m_state.currentDocument();
    applyLayoutCommit(sarn::sidebarItemMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  groupName, draggedKey, targetKey));
}

void EditorSidebar::setSidebarCardHidden(const QString &cardID, bool hidden)
{
    applyVisibilityEdit(sarn::cardVisibilityEdit(m_state.controlLayout(),
                                                 m_state.runtime().overlayState(), cardID, !hidden,
                                                 m_environment.isStandaloneMode));
}

void EditorSidebar::setControlItemHidden(const QString &controlKey, bool hidden)
{
    applyVisibilityEdit(sarn::itemVisibilityEdit(m_state.controlLayout(),
                                                 m_state.runtime().overlayState(), controlKey,
                                                 !hidden, m_environment.isStandaloneMode));
}

void EditorSidebar::renameSidebarCard(const QString &cardID, const QString &label)
{
    applyLayoutCommit(sarn::layoutCommit(
        m_state.controlLayout(), sarn::layoutRenamingCard(m_state.controlLayout(), cardID, label),
        m_environment.isStandaloneMode));
}

void EditorSidebar::renameControlItem(const QString &controlKey, const QString &label)
{
    applyLayoutCommit(
        sarn::layoutCommit(m_state.controlLayout(),
                           sarn::layoutRenamingItem(m_state.controlLayout(), controlKey, label),
                           m_environment.isStandaloneMode));
}

void EditorSidebar::resetControlLayout()
{
    applyLayoutCommit(sarn::layoutCommit(m_state.controlLayout(), sarn::resetLayout(),
                                         m_environment.isStandaloneMode));
}

void EditorSidebar::presentRenamePrompt(const QString &title, const QString &currentName,
                                        std::function<void(const QString &)> apply)
{
    FileFlowHost::Alert alert;
    alert.messageText = title;
    alert.informativeText = renamePromptInformativeText;
    alert.buttons = {u"Rename"_s, u"Cancel"_s};
    alert.textField = currentName;
    m_host.presentAlert(alert, [apply = std::move(apply)](int button, const QString &text) {
        if (button == 0)
            apply(text);
    });
}

void EditorSidebar::promptRenameCard(const QString &cardID)
{
    if (m_environment.isStandaloneMode)
        return;
    const QList<SarnSidebarCard> cards = makeSidebarCards(true);
    const auto card = std::find_if(cards.cbegin(), cards.cend(),
                                   [&](const SarnSidebarCard &c) { return c.id == cardID; });
    if (card == cards.cend())
        return;
    presentRenamePrompt(u"Rename Card"_s, card->title,
                        [this, cardID](const QString &text) { renameSidebarCard(cardID, text); });
}

void EditorSidebar::promptRenameControl(const QString &controlKey)
{
    if (m_environment.isStandaloneMode)
        return;
    // The label as shown, with its override.
    for (const SarnSidebarCard &card : makeSidebarCards(true)) {
        if (!card.group)
            continue;
        for (const SarnControl &control : card.group->controls) {
            if (control.key != controlKey)
                continue;
            presentRenamePrompt(
                u"Rename Control"_s, control.label,
                [this, controlKey](const QString &text) { renameControlItem(controlKey, text); });
            return;
        }
    }
}

void EditorSidebar::collapseAllSidebarSections()
{
    sarn::collapseAllSidebarSections(m_state.runtime(), m_panel->feedback());
}

// --- Ratio and typography -------------------------------------------------------------------

SarnCanvasRatioState EditorSidebar::canvasRatioState() const
{
    SarnCanvasRatioState state;
    state.selectedAspectRatio = m_state.runtime().selectedAspectRatio();
    state.previewAspectRatio = m_state.previewAspectRatio();
    state.selectedRenderResolution = m_state.selectedRenderResolution();
    state.measuredRenderSize = m_state.measuredRenderSize();
    state.measuredRenderFramesPerSecond = m_state.measuredRenderFramesPerSecond();
    return state;
}

SarnDocumentRatio EditorSidebar::documentRatio() const
{
    const auto &document = m_state.currentDocument();
    if (!document)
        return {};
    return {document->session.ratio, document->session.aspectRatio};
}

void EditorSidebar::applyCanvasRatioChange(const SarnCanvasRatioChange &change)
{
    if (!change.changed)
        return;
    m_editing->recordUndoSnapshot();
    m_ratioTransition->start();
    m_state.runtime().setSelectedAspectRatio(change.state.selectedAspectRatio);
    m_state.setPreviewAspectRatio(change.state.previewAspectRatio);
    m_state.setSelectedRenderResolution(change.state.selectedRenderResolution);
    m_state.setMeasuredRenderSize(change.state.measuredRenderSize);
    m_state.setMeasuredRenderFramesPerSecond(int(change.state.measuredRenderFramesPerSecond));
    m_editing->refreshDocumentDirtyState();
}

void EditorSidebar::selectAspectRatio(const QString &ratio)
{
    if (!m_state.currentDocument())
        return;
    applyCanvasRatioChange(sarn::selectAspectRatio(ratio, documentRatio(), canvasRatioState()));
}

void EditorSidebar::handleRenderMetrics(const SarnRenderMetricsEvent &event)
{
    const SarnCanvasRatioState next = sarn::handleRenderMetrics(event, canvasRatioState());
    m_state.setMeasuredRenderSize(next.measuredRenderSize);
    m_state.setMeasuredRenderFramesPerSecond(int(next.measuredRenderFramesPerSecond));
}

void EditorSidebar::commitTypographyState(const SarnTypographyState &next,
                                          const std::optional<SarnUndoCoalescingKey> &key)
{
    EditorRuntime &runtime = m_state.runtime();
    const auto update = sarn::typographyCommit(next, runtime.typographyState());
    if (!update)
        return;
    m_editing->recordUndoSnapshot(key);
    runtime.setTypographyState(next);
    runtime.setTypographyUpdate(*update);
    m_editing->refreshDocumentDirtyState();
}

void EditorSidebar::activateBasicFonts()
{
    const EditorRuntime &runtime = m_state.runtime();
    commitTypographyState(
        sarn::activatingBasicFonts(runtime.typographyState(), runtime.typographyFontInventory()),
        std::nullopt);
}

void EditorSidebar::loadLocalFonts()
{
    EditorRuntime &runtime = m_state.runtime();
    if (runtime.isLoadingTypographyFonts())
        return;
    runtime.setIsLoadingTypographyFonts(true);
    const int generation = ++m_fontLoadGeneration;
    auto *watcher = new QFutureWatcher<SarnTypographyFontInventory>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_fontLoadGeneration)
            return;
        EditorRuntime &live = m_state.runtime();
        const SarnTypographyFontInventory inventory = watcher->result();
        live.setTypographyFontInventory(inventory);
        const SarnTypographyState next =
            sarn::afterLoadingLocalFonts(live.typographyState(), inventory);
        live.setIsLoadingTypographyFonts(false);
        commitTypographyState(next, std::nullopt);
    });
    watcher->setFuture(sarn::loadSystemFontsInBackground());
}

void EditorSidebar::selectTypographyFamily(const QString &family)
{
    const EditorRuntime &runtime = m_state.runtime();
    commitTypographyState(sarn::selectingTypographyFamily(
                              runtime.typographyState(), runtime.typographyFontInventory(), family),
                          std::nullopt);
}

void EditorSidebar::selectTypographyFace(const QString &faceKey)
{
    const EditorRuntime &runtime = m_state.runtime();
    commitTypographyState(sarn::selectingTypographyFace(runtime.typographyState(),
                                                        runtime.typographyFontInventory(), faceKey),
                          std::nullopt);
}

void EditorSidebar::setTypographyAxisValue(const QString &tag, double value)
{
    commitTypographyState(m_state.runtime().typographyState().applyingVariationValue(tag, value),
                          SarnUndoCoalescingKey::typographyAxis(tag));
}

// --- Panel geometry -------------------------------------------------------------------------

void EditorSidebar::setSidebarWidth(double width)
{
    SarnMainWindowSettings::setSidebarWidth(m_preferences, width, m_environment.windowWidth());
}

void EditorSidebar::setSidebarPlacement(SarnSidebarPlacement side)
{
    SarnMainWindowSettings::setSidebarPlacement(m_preferences,
                                                side == SarnSidebarPlacement::Trailing);
}
