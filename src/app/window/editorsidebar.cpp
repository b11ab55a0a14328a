/*
 * Keeps the sidebar panel in step with the current session and turns the panel's requests into
 * session commands, window calls or stored preferences. Changes to the card list are gathered into
 * one posted refresh, while control values, media, projection, the update card and the header
 * inputs are pushed at once. Requests leave the panel's models alone, and new state comes back
 * through the change signals. The session's objects are replaced with each document, so their
 * connections are made again each time, whereas those to the window state and the preferences are
 * made once.
 */
#include "editorsidebar.h"

#include "mainwindowsettings.h"
#include "mainwindowstate.h"
#include "sidebararrangement.h"
#include "sidebarmedia.h"
#include "sidebarratiotypography.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorassets.h>
#include <editor/session/editorcommands.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebarcards.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QCoreApplication>
#include <QEvent>

namespace {

// The panel's refresh, posted at low priority.
const QEvent::Type panelRefreshEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// Members are built in declaration order: m_mode is set before the arrangement reads it, and the
// moved-from parameter must not be used after that. The panel takes references to the arrangement,
// ratio and media objects, so those three must stay declared before it.
EditorSidebar::EditorSidebar(MainWindowState &state, SidebarWindow &window, SidebarWindowMode mode,
                             FileFlowHost &host, SarnPreferencesStore &preferences,
                             EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_mode(std::move(mode))
    , m_preferences(preferences)
    , m_arrangement(std::make_unique<SidebarArrangement>(
          state, host, static_cast<sarn::SidebarFeedback &>(*this), m_mode.isStandaloneMode))
    , m_ratioTypography(std::make_unique<SidebarRatioTypography>(state))
    , m_media(std::make_unique<SidebarMedia>(state))
    , m_panel(new SidebarPanelModel({.arrangement = *m_arrangement,
                                     .header = *this,
                                     .ratioTypography = *m_ratioTypography,
                                     .controls = *this,
                                     .media = *m_media,
                                     .geometry = *this,
                                     .postEffects = *this,
                                     .projection = *this,
                                     .update = *this},
                                    this))
    , m_manageControls(new ManageControlsModel(*m_arrangement, clock, this))
    , m_postEffectsPopover(new PostEffectsModel(*this, this))
{
    // Asked once at construction; submitToolUpdate asks the window again when the instruction is
    // sent.
    m_arrangement->setOffersToolUpdate(!m_mode.isStandaloneMode && window.offersToolUpdate());
    // Signals are connected before the first fill, which runs directly so that the panel has its
    // cards when the constructor returns.
    connectState();
    connectSession();
    refreshPanelNow();
}

EditorSidebar::~EditorSidebar() = default;

// --- The panel's requests -------------------------------------------------------------------

void EditorSidebar::sidebarLogoReturn()
{
    // In a standalone package the logo request does nothing.
    if (!m_mode.isStandaloneMode)
        m_window.returnToHome();
}

void EditorSidebar::presentDocumentInfo()
{
    m_window.presentDocumentInfo();
}

void EditorSidebar::presentManageControls()
{
    if (!canManageControls() || !m_state.session().hasDocument())
        return;
    // The sheet gets its inputs before it is shown, because refreshPanelNow feeds it only while it
    // is presented. Without this call it would open with the cards of an earlier showing.
    refreshManageControls();
    m_manageControls->present();
}

void EditorSidebar::setControlValue(const SarnControl &control, const SarnControlValue &value)
{
    // The panel is not written here. It takes the runtime's values when controlValuesChanged
    // fires, so a change made elsewhere, such as an undo, can reach it by the same path.
    m_state.session().commands().setControlValue(control, value);
}

void EditorSidebar::setPostEffectValue(const SarnPostEffectDefinition &definition, double value)
{
    // Effect rows are fed from the overlay state: overlayStateChanged schedules a refresh, and
    // refreshPostEffects then fills both the card and the popover.
    m_state.session().commands().setPostEffectValue(definition, value);
}

void EditorSidebar::setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled)
{
    m_state.session().commands().setPostEffectEnabled(definition, enabled);
}

void EditorSidebar::setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant)
{
    m_state.session().commands().setPostEffectVariant(definition, variant);
}

void EditorSidebar::setPostEffectColor(const SarnPostEffectDefinition &definition,
                                       const QString &color)
{
    m_state.session().commands().setPostEffectColor(definition, color);
}

void EditorSidebar::disableAllPostEffects()
{
    m_state.session().commands().disableAllPostEffects();
}

void EditorSidebar::triggerControlAction(const SarnControl &control)
{
    // A button press is no edit: no undo step, no dirty change.
    m_state.session().commands().triggerControlAction(control);
}

void EditorSidebar::setSidebarWidth(double width)
{
    // The width goes to the preferences together with the window's present width. The panel learns
    // the result from editorSidebarWidthChanged, which runs refreshPanelInputs.
    SarnMainWindowSettings::setSidebarWidth(m_preferences, width, m_window.windowWidth());
}

void EditorSidebar::setSidebarPlacement(SarnSidebarPlacement side)
{
    // The side is stored as a yes or no to trailing, so Leading is stored as false.
    SarnMainWindowSettings::setSidebarPlacement(m_preferences,
                                                side == SarnSidebarPlacement::Trailing);
}

void EditorSidebar::haptic(sarn::SidebarHaptic pattern)
{
    // Goes through m_panel, which does not exist yet while the arrangement is being constructed.
    // The arrangement's constructor must therefore not give feedback.
    m_panel->feedback().haptic(pattern);
}

void EditorSidebar::pushCursor(sarn::SidebarCursor cursor)
{
    m_panel->feedback().pushCursor(cursor);
}

void EditorSidebar::popCursor()
{
    m_panel->feedback().popCursor();
}

// --- Feeding the panel --------------------------------------------------------------------

void EditorSidebar::connectSession()
{
    // Connections to the session's objects end with them.
    const EditorRuntime &runtime = m_state.runtime();
    // The store belongs to the session, so the panel is given the new one each time; otherwise it
    // would keep pointing at the store of the session before.
    m_panel->externalControls()->setStore(&m_state.session().externalControls());
    // These signals can change which cards exist or how they look, so they lead to a rebuild of
    // the list. Several in one turn still cost one rebuild.
    for (auto signal :
         {&EditorRuntime::typographyStateChanged, &EditorRuntime::assetStateChanged,
          &EditorRuntime::overlayStateChanged, &EditorRuntime::webcamStateChanged,
          &EditorRuntime::projectorStateChanged, &EditorRuntime::draggedSidebarEntityChanged,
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
    // Load progress and loading field keys live in the session's EditorAssets, not in the runtime,
    // and need connections of their own.
    for (auto signal : {&EditorAssets::loadProgressChanged, &EditorAssets::loadingFieldKeysChanged})
        connect(&m_state.session().assets(), signal, this, &EditorSidebar::refreshMedia);
    // The projection card follows every surface edit, a drag's steps included.
    connect(&runtime, &EditorRuntime::projectorStateChanged, this,
            &EditorSidebar::refreshProjection);
    // A new connection reports only later changes, and refreshPanelNow does not fill the
    // projection card, so the new session's state is read here.
    refreshProjection();
    for (auto signal : {&EditorRuntime::updatePromptChanged, &EditorRuntime::isUpdatingSarnChanged,
                        &EditorRuntime::updateErrorMessageChanged})
        connect(&runtime, signal, this, &EditorSidebar::refreshUpdateCard);
    // The update card is not part of refreshPanelNow either; without this call it would go on
    // showing the former session's prompt and error.
    refreshUpdateCard();
    // Values change on every slider step: they bypass the card list.
    connect(&runtime, &EditorRuntime::controlValuesChanged, this,
            &EditorSidebar::refreshControlValues);
}

void EditorSidebar::connectState()
{
    // A new session comes with a new document: its cards are built once, with the document's
    // own refresh, after the page load has started.
    CurrentSession &current = m_state.current();
    connect(&current, &CurrentSession::replaced, this, [this] {
        // The sheet shows one document's layout: another document closes it.
        m_manageControls->discard();
        // The connections are made through m_state, so the new session must already be in place
        // when replaced is emitted. Connecting before the scheduled refresh also lets changes made
        // in between be noticed.
        connectSession();
        schedulePanelRefresh();
    });
    // CurrentSession stays while the sessions inside it change, so these connections are made once
    // and not in connectSession.
    for (auto signal : {&CurrentSession::documentChanged, &CurrentSession::controlLayoutChanged,
                        &CurrentSession::aspectRatioChanged})
        connect(&current, signal, this, &EditorSidebar::schedulePanelRefresh);
    for (auto signal : {&SarnPreferencesStore::editorSidebarWidthChanged,
                        &SarnPreferencesStore::editorSidebarPlacementRawValueChanged})
        connect(&m_preferences, signal, this, &EditorSidebar::refreshPanelInputs);
}

void EditorSidebar::schedulePanelRefresh()
{
    // One event at a time is enough: if the document, the layout and the ratio change in the same
    // turn, the first posts the event and the other two return here.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // After the turn's other posted work: the renderer's inputs go first, so a new document's
    // page loads in the web engine's processes while the cards of a large tool are built here.
    QCoreApplication::postEvent(this, new QEvent(panelRefreshEvent), Qt::LowEventPriority);
}

void EditorSidebar::customEvent(QEvent *event)
{
    // A refresh made now in the meantime leaves nothing to do.
    if (event->type() == panelRefreshEvent && m_refreshScheduled)
        refreshPanelNow();
}

void EditorSidebar::refreshPanelNow()
{
    // Lowered before the work, so a change signalled during the refresh posts another one and is
    // not lost. If an older event is still queued by then, the first to arrive does the refresh
    // and the second finds the flag down.
    m_refreshScheduled = false;
    const EditorRuntime &runtime = m_state.runtime();
    // The values with the list: one pass over the controls.
    m_panel->setSectionList(
        sarn::makeSidebarSectionList(m_arrangement->cards(false), runtime, m_mode.isStandaloneMode),
        runtime.controlValues());
    const EditorSession &session = m_state.session();
    // With a document, the ratio shown is settled from the choice and the document together.
    // Without one there is only the choice, and no choice becomes an empty string.
    const std::optional<QString> &ratio = session.canvas().aspectRatio;
    if (const auto &document = session.document())
        m_panel->setRatio(sarn::sidebarSectionRatio(ratio, *document));
    else
        m_panel->setRatio(ratio.value_or(QString()));
    m_panel->setTypography(runtime.typographyState(), runtime.isLoadingTypographyFonts());
    refreshMedia();
    refreshPostEffects();
    refreshPanelInputs();
    // The sheet's cards are built only while it shows them.
    if (m_manageControls->isPresented())
        refreshManageControls();
}

void EditorSidebar::refreshManageControls()
{
    // Cards and layout are read together and handed over in one call, so the sheet does not pair
    // new cards with an old layout.
    m_manageControls->setInputs(m_arrangement->managementCards(),
                                m_arrangement->managementLayout());
}

void EditorSidebar::refreshPostEffects()
{
    const SarnOverlayState &overlays = m_state.runtime().overlayState();
    const SarnControlLayout &layout = m_state.session().canvas().controlLayout;
    // The last argument tells the two lists apart: false gives the card's rows, true the
    // popover's, which hold every effect. Both are built from the same overlay state and layout,
    // so they agree on values.
    m_panel->postEffects()->setInputs(overlays,
                                      sarn::orderedPostEffectDefinitions(layout, overlays, false));
    m_postEffectsPopover->setInputs(overlays,
                                    sarn::orderedPostEffectDefinitions(layout, overlays, true));
}

void EditorSidebar::refreshMedia()
{
    // Whichever signal arrives, the whole set of media inputs is read afresh, so the order in
    // which the signals come does not matter.
    const EditorRuntime &runtime = m_state.runtime();
    const EditorAssets &assets = m_state.session().assets();
    SidebarMediaModel *media = m_panel->media();
    media->setAssetState(runtime.assetState());
    media->setPlaybackStates(runtime.assetPlaybackStates());
    media->setLoading(runtime.isLoadingAssets(), assets.loadProgress());
    media->setLoadingFieldKeys(assets.loadingFieldKeys());
    media->setWebcamState(runtime.webcamState());
}

void EditorSidebar::setUpdatePrompt(const QString &prompt)
{
    // The instruction is kept with the session, not in this class, so another document brings its
    // own text to the card.
    m_state.session().commands().setUpdatePrompt(prompt);
}

void EditorSidebar::submitToolUpdate()
{
    // The offer is checked again at the send, since the card may have been shown while the window
    // still offered the update.
    if (!m_mode.isStandaloneMode && m_window.offersToolUpdate())
        m_window.submitToolUpdate();
}

void EditorSidebar::refreshUpdateCard()
{
    // Prompt, progress and error come from the runtime and have signals. The cost comes from the
    // window, which has none connected here, so whoever changes it must call this method.
    const EditorRuntime &runtime = m_state.runtime();
    m_panel->update()->setState({runtime.updatePrompt(), runtime.isUpdatingSarn(),
                                 runtime.updateErrorMessage(), m_window.toolUpdateCreditCost()});
}

void EditorSidebar::refreshProjection()
{
    // Runs at once for each projector change, while the card list, connected to the same signal,
    // waits for the posted refresh. A dragged surface is thus followed without rebuilding the
    // cards at every step.
    m_panel->projection()->setState(m_state.runtime().projectorState());
}

void EditorSidebar::toggleProjectorHandles()
{
    m_state.session().commands().toggleProjectorHandles();
}

void EditorSidebar::toggleProjectorWireframe()
{
    m_state.session().commands().toggleProjectorWireframe();
}

void EditorSidebar::createProjectorCopy()
{
    m_state.session().commands().createProjectorCopy();
}

void EditorSidebar::createProjectorMask()
{
    m_state.session().commands().createProjectorMask();
}

void EditorSidebar::selectProjectorSurface(const QString &id)
{
    m_state.session().commands().selectProjectorSurface(id);
}

void EditorSidebar::removeProjectorSurface(const QString &id)
{
    m_state.session().commands().removeProjectorSurface(id);
}

void EditorSidebar::updateProjectorMaskColor(const QString &id, const QString &color)
{
    m_state.session().commands().updateProjectorMaskColor(id, color);
}

void EditorSidebar::reorderProjectorSurface(const QString &id, qsizetype to)
{
    // The id and the target index pass through unchanged; this class keeps no list of surfaces to
    // compare them with.
    m_state.session().commands().reorderProjectorSurface(id, to);
}

void EditorSidebar::resetProjectorSurface(const QString &id)
{
    m_state.session().commands().resetProjectorSurface(id);
}

void EditorSidebar::resetProjectorMode()
{
    m_state.session().commands().resetProjectorMode();
}

void EditorSidebar::refreshPanelInputs()
{
    const auto &document = m_state.session().document();
    // Range and effective width are both worked out from this one window width, so the width
    // handed to the panel belongs to the range handed over with it.
    const double windowWidth = m_window.windowWidth();
    const SarnMainWindowSettings settings = m_window.windowSettings();
    const SarnViewerWidthRange range = settings.sidebarWidthRange(windowWidth);

    // Starts from the panel's present inputs, so a field not set below keeps its value.
    SidebarPanelInputs inputs = m_panel->inputs();
    inputs.documentTitle = document ? document->displayTitle() : QString();
    // False without a document as well as for one without an item ID.
    inputs.isCloudDocument = document && document->mySarnsItemID().has_value();
    inputs.isDocumentDirty = m_state.runtime().isDocumentDirty();
    inputs.isStandaloneMode = m_mode.isStandaloneMode;
    inputs.standaloneAppName = m_mode.standaloneAppName;
    inputs.sidebarWidth = settings.effectiveSidebarWidth(windowWidth);
    inputs.widthRange = {range.lower, range.upper};
    // The container is the editor area, which is a different measure from the window width used
    // for the range above.
    inputs.containerWidth = m_window.editorAreaWidth();
    inputs.side = settings.isSidebarTrailing() ? SarnSidebarPlacement::Trailing
                                               : SarnSidebarPlacement::Leading;
    inputs.placementLocked = m_window.isSidebarPlacementLocked();
    inputs.isDarkInterface = settings.isDarkInterface;
    inputs.reduceMotion = settings.reduceMotion;
    inputs.primaryChromeColor = settings.primaryChromeColor();
    inputs.panelOverlayColor = settings.panelOverlayColor();
    inputs.panelStrokeColor = settings.panelStrokeColor();
    inputs.panelShadowColor = settings.panelShadowColor();
    inputs.toolbarOverlayColor = settings.toolbarOverlayColor();
    m_panel->setInputs(inputs);
}

// Values may arrive while a new card list is still waiting for its posted refresh. That refresh
// then sets the list and the current values again in one call.
void EditorSidebar::refreshControlValues()
{
    // A control without a live value shows its card's own value; the panel fills that in.
    m_panel->setControlValues(m_state.runtime().controlValues());
}
