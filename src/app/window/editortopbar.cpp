/*
 * Works out what the editor's top bar shows and how wide each part is, and answers its buttons.
 * The layout is a pure calculation: EditorTopBarModel gathers the inputs from settings,
 * presentation, save progress and measured widths, and topBarLayout turns them into one result.
 * Each change of an input runs update, which replaces the whole layout and then signals the view.
 * Actions check their condition again when pressed and then go to the command registry or to the
 * window.
 */
#include "editortopbar.h"

#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"

#include <app/shell/commandregistry.h>
#include <app/window/editorgeometry.h>
#include <editor/session/currentsession.h>
#include <platform/desktopcolorscheme.h>
#include <settings/preferencesstore.h>

#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace {

using L = SarnTopBarLayout;

// Being pinned open is not enough: a package that shows no controls sidebar counts as having none,
// whatever the pinned state.
bool sidebarShown(const SarnTopBarInputs &inputs)
{
    return inputs.isSidebarPinnedOpen && inputs.showsControlsSidebar;
}

bool showsSidebarButton(const SarnTopBarInputs &inputs)
{
    // The normal editor keeps the button even without a sidebar to show; a standalone package has
    // it only with one.
    return !inputs.isStandaloneMode || inputs.showsControlsSidebar;
}

int shareDisplayButtonCount(const SarnTopBarInputs &inputs)
{
    // The normal editor has two buttons here. A standalone package has one where fullscreen is
    // allowed and otherwise none, which hides the toolbar.
    if (!inputs.isStandaloneMode)
        return 2;
    return inputs.allowsFullscreen ? 1 : 0;
}

} // namespace

double sarn::leadingToolbarClusterWidth(const SarnTopBarInputs &inputs)
{
    // Lists the same controls the layout shows, under the same conditions. A control added to the
    // bar must be added here too, or the capsule comes out too narrow for it.
    QList<double> items;
    if (!inputs.isWindowFullScreen)
        items.append(L::windowButtonsWidth);
    if (!inputs.isStandaloneMode)
        items.append(L::iconButtonWidth);
    if (inputs.menuBarWidth > 0)
        items.append(inputs.menuBarWidth);
    items.append(L::iconButtonWidth); // reload
    if (showsSidebarButton(inputs))
        items.append(L::iconButtonWidth);
    double width = L::firstCellLeadingPadding + 12;
    for (double item : items)
        width += item;
    // Gaps lie between items, so there is one fewer than items: window buttons, back, menus,
    // reload and sidebar make five items and four gaps. In a fullscreen package with reload alone
    // there is no gap.
    if (items.size() >= 2)
        width += L::itemSpacing * double(items.size() - 1);
    return width;
}

namespace {

// The inputs with the menus folded into their button, or the overlay toolbar at the width it
// takes there.
SarnTopBarInputs folded(SarnTopBarInputs inputs, bool menus, std::optional<bool> overlayExpanded)
{
    // A bar without menus keeps its width of 0, so folding does not make room for a button that is
    // not there.
    if (menus && inputs.menuBarWidth > 0)
        inputs.menuBarWidth = L::iconButtonWidth;
    // Without a value the overlay toolbar keeps the width of its present state.
    if (overlayExpanded)
        inputs.overlayToolbarWidth = *overlayExpanded ? inputs.expandedOverlayToolbarWidth
                                                      : inputs.collapsedOverlayToolbarWidth;
    return inputs;
}

// The width the bar needs for every control at its least: the leading capsule, the title where
// nothing else opens the document's info (no sidebar shows), the history selector where it
// applies, and the trailing toolbars.
double neededBarWidth(const SarnTopBarInputs &inputs, double sidebarWidth)
{
    const bool sidebar = sidebarShown(inputs);
    const bool trailingSidebar = sidebar && inputs.isSidebarTrailing;
    const double cluster = sarn::leadingToolbarClusterWidth(inputs);
    // A leading sidebar and the button cluster share the same stretch, so the wider one counts: a
    // sidebar of 300 over a cluster of 360 takes 360. With a trailing sidebar the cluster stands
    // alone.
    double width = L::expandedInset +
                   (sidebar && !trailingSidebar ? std::max(sidebarWidth, cluster) : cluster) +
                   L::groupSpacing;
    // Without a document nothing follows the capsule: the gap added for the next group is taken
    // back and the closing inset put in its place.
    if (!inputs.hasDocument)
        return width - L::groupSpacing + L::expandedInset;
    if (!sidebar)
        width += L::titleMinimumWidth + L::groupSpacing;
    // Must ask for the history under the same conditions as showsHistory in the layout, apart from
    // the room, or the bar would fold for a selector it does not show.
    if (sidebar && inputs.allowsHistorySelection && inputs.historyVersionCount >= 2)
        width += L::historyMinimumWidth + L::groupSpacing;
    const double toolbars = inputs.overlayToolbarWidth + inputs.captureToolbarWidth +
                            sarn::toolbarCapsuleWidth(shareDisplayButtonCount(inputs));
    // The toolbars stand above a trailing sidebar, so the wider one counts again: toolbars of 260
    // and a sidebar of 300 take 300, not 560.
    return width + (trailingSidebar ? std::max(sidebarWidth, toolbars) : toolbars) +
           L::expandedInset;
}

} // namespace

double sarn::toolbarFlexibleSlotWidth(const SarnTopBarInputs &inputs)
{
    const double sidebar = inputs.effectiveSidebarWidth;
    double leading = sidebar + L::expandedInset;
    // The overlay toolbar stands before the trailing toolbars: the history selector gives way to
    // it before the title does.
    double trailing =
        L::expandedInset + 98 + inputs.overlayToolbarWidth + inputs.captureToolbarWidth;
    // With the sidebar on the trailing side the two ends swap: the cluster alone bounds the slot
    // at the front, and the sidebar's width bounds it at the back.
    if (sidebarShown(inputs) && inputs.isSidebarTrailing) {
        leading = leadingToolbarClusterWidth(inputs) + L::expandedInset;
        trailing = sidebar + L::expandedInset;
    } else if (inputs.menuBarWidth > 0) {
        // The menus may carry the leading capsule past the sidebar's width.
        leading = std::max(leading, leadingToolbarClusterWidth(inputs) + L::expandedInset);
    }
    // What is left of the bar between its two ends, less the spacing and the title's reserve. In a
    // narrow bar this can be negative.
    double room = inputs.barWidth - leading - trailing - 20 - inputs.titleReserve;
    // Beside the sidebar, whose header opens the document's info too, the title gives the
    // history selector, which has no other place, the room its least width needs.
    if (room < L::historyMinimumWidth && sidebarShown(inputs))
        room = std::min(room + inputs.titleReserve, L::historyMinimumWidth);
    // Too little room gives 0, not a squeezed selector, and plenty is capped: 300 gives 104. Were
    // the least width 80 and the reserve 60, a room of 50 would have been raised to 80 above and
    // kept, while a room of 10 would reach 70 and give 0.
    return room < L::historyMinimumWidth ? 0 : std::min(room, 104.0);
}

SarnTopBarLayout sarn::topBarLayout(const SarnTopBarInputs &given)
{
    SarnTopBarLayout layout;
    // The menus fold when even the overlay toolbar's one button leaves them no room; the overlay
    // tools hang below it when the bar has no room for them expanded. Both follow the room,
    // never the toolbar's state, so expanding it moves nothing else.
    const double sidebarWidth = given.effectiveSidebarWidth;
    // Measured with full menus and the overlay toolbar at its collapsed width. The comparison is
    // strict, so a bar that fits exactly keeps its menus.
    layout.collapsesMenus = given.menuBarWidth > 0 && neededBarWidth(folded(given, false, false),
                                                                     sidebarWidth) > given.barWidth;
    // Decided after the menus, since folding them may free the room the expanded tools need.
    layout.hangsOverlayTools =
        given.expandedOverlayToolbarWidth > 0 &&
        neededBarWidth(folded(given, layout.collapsesMenus, true), sidebarWidth) > given.barWidth;
    // The narrowest bar that still works, with everything folded. It uses the width from the
    // settings, because the effective sidebar width is itself derived from the present bar width
    // and would make the minimum move with the window.
    layout.minimumBarWidth = neededBarWidth(folded(given, true, false), given.sidebarWidth);
    // From here on the folded inputs count, so the widths below match what is shown. Hanging tools
    // take the collapsed width even while open, since they hang below the bar.
    const SarnTopBarInputs inputs =
        folded(given, layout.collapsesMenus,
               layout.hangsOverlayTools ? std::optional<bool>(false) : std::nullopt);
    layout.isSidebarShown = sidebarShown(inputs);
    layout.isLeadingSidebarShown = layout.isSidebarShown && !inputs.isSidebarTrailing;
    layout.isTrailingSidebarShown = layout.isSidebarShown && inputs.isSidebarTrailing;
    layout.showsWindowButtons = !inputs.isWindowFullScreen;
    layout.showsBackButton = !inputs.isStandaloneMode;
    layout.showsSidebarButton = showsSidebarButton(inputs);
    layout.leadingClusterWidth = leadingToolbarClusterWidth(inputs);
    // The same larger-of-two rule as in neededBarWidth; the two must stay alike, or the fold
    // decisions would rest on other widths than the bar has.
    layout.leadingCapsuleWidth =
        layout.isLeadingSidebarShown
            ? std::max(inputs.effectiveSidebarWidth, layout.leadingClusterWidth)
            : layout.leadingClusterWidth;
    layout.historyGroupX = layout.leadingCapsuleWidth + L::expandedInset + L::groupSpacing;
    layout.historySelectorWidth = toolbarFlexibleSlotWidth(inputs);
    // A single version leaves nothing to choose, so the selector needs two or more, and a slot
    // width above 0.
    layout.showsHistory = layout.isSidebarShown && inputs.allowsHistorySelection &&
                          inputs.historyVersionCount >= 2 && layout.historySelectorWidth > 0;
    layout.showsSavePill = layout.isSidebarShown && inputs.hasSavePhase;
    layout.shareDisplayButtonCount = shareDisplayButtonCount(inputs);
    layout.showsShareDisplayToolbar = layout.shareDisplayButtonCount > 0;
    layout.showsShareExportMenu = !inputs.isStandaloneMode;
    layout.trailingToolbarsWidth = toolbarCapsuleWidth(layout.shareDisplayButtonCount);
    // Under a trailing sidebar the frame widens to the sidebar's width; otherwise it fits the
    // toolbars.
    layout.trailingFrameWidth =
        layout.isTrailingSidebarShown
            ? std::max(inputs.effectiveSidebarWidth, layout.trailingToolbarsWidth)
            : layout.trailingToolbarsWidth;
    return layout;
}

EditorTopBarModel::EditorTopBarModel(MainWindowState &state,
                                     const SarnPreferencesStore &preferences,
                                     const MainWindowSettingsSource &settings,
                                     WindowCommandRegistry &commands, EditorTopBarWindow &window,
                                     AccountSaveProgress &saveProgress, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_commands(commands)
    , m_window(window)
    , m_saveProgress(saveProgress)
{
    // CurrentSession outlives the sessions it holds, and each read goes through m_state, so a new
    // document needs no new connections.
    connect(&state.current(), &CurrentSession::documentChanged, this, &EditorTopBarModel::update);
    for (auto signal : {&WindowPresentation::isSidebarPinnedOpenChanged,
                        &WindowPresentation::isWindowFullScreenChanged,
                        &WindowPresentation::isSarnFullscreenChanged})
        connect(&state.presentation(), signal, this, &EditorTopBarModel::update);
    connect(&state.overlayPopovers(), &OverlayPopovers::toolbarChanged, this,
            &EditorTopBarModel::update);
    for (auto signal : {&SarnPreferencesStore::editorSidebarWidthChanged,
                        &SarnPreferencesStore::editorSidebarPlacementRawValueChanged})
        connect(&preferences, signal, this, &EditorTopBarModel::update);
    connect(&saveProgress, &AccountSaveProgress::phaseChanged, this, &EditorTopBarModel::update);
    // Appearance changes colors but no widths, so these two connections signal the colors and
    // leave the layout as it is.
    connect(&preferences, &SarnPreferencesStore::appearanceModeRawValueChanged, this,
            &EditorTopBarModel::colorsChanged);
    connect(&SarnDesktopColorScheme::shared(), &SarnDesktopColorScheme::prefersDarkChanged, this,
            &EditorTopBarModel::colorsChanged);
    // Fills the layout once, so the getters have real values before the first change arrives.
    update();
}

SarnTopBarInputs EditorTopBarModel::inputs() const
{
    // One copy of the settings serves the whole gathering, so widths and permissions come from the
    // same moment.
    const SarnMainWindowSettings settings = m_settings.windowSettings();
    SarnTopBarInputs inputs;
    inputs.barWidth = m_barWidth;
    inputs.hasDocument = hasDocument();
    inputs.effectiveSidebarWidth = settings.effectiveSidebarWidth(m_barWidth);
    inputs.isSidebarPinnedOpen = m_state.presentation().isSidebarPinnedOpen();
    inputs.isSidebarTrailing = settings.isSidebarTrailing();
    inputs.isWindowFullScreen = m_state.presentation().isWindowFullScreen();
    inputs.isStandaloneMode = settings.isStandaloneMode();
    inputs.showsControlsSidebar = settings.showsControlsSidebar();
    inputs.allowsHistorySelection = settings.allowsHistorySelection();
    inputs.allowsFullscreen = settings.allowsFullscreen();
    // Counts the versions already in the model, so update must set them before it calls this
    // method.
    inputs.historyVersionCount = m_versions.count();
    inputs.hasSavePhase = m_saveProgress.hasPhase();
    inputs.menuBarWidth = m_menuBarWidth;
    inputs.titleReserve = hasDocument() ? SarnTopBarLayout::titleReserve : 0;
    inputs.sidebarWidth = settings.sidebarWidth();
    if (hasDocument() && settings.allowsOverlayEditing()) {
        // Each toolbar is counted with 10 of spacing beside its capsule. Both overlay widths, for
        // one button and for five, are given whatever the toolbar's state, because topBarLayout
        // compares them to decide on folding.
        const auto width = [](int buttons) { return sarn::toolbarCapsuleWidth(buttons) + 10; };
        inputs.collapsedOverlayToolbarWidth = width(1);
        inputs.expandedOverlayToolbarWidth = width(5);
        inputs.overlayToolbarWidth =
            m_state.overlayPopovers().isToolbarExpanded() ? width(5) : width(1);
    }
    if (hasDocument() && settings.allowsAnyCapture()) {
        const int buttons =
            SarnCaptureToolbarOptions::fromSettings(settings).captureToolbarButtonCount();
        // Where capture is allowed but no button results, a width of 14 stands in for the capsule,
        // so 24 is still set aside.
        inputs.captureToolbarWidth = (buttons > 0 ? sarn::toolbarCapsuleWidth(buttons) : 14.0) + 10;
    }
    return inputs;
}

void EditorTopBarModel::setBarWidth(double width)
{
    // qFuzzyCompare compares relatively and does not work against 0; adding 1 to both sides makes
    // 0 and 0 equal. An unchanged width stops here, so a view that reports its size after each
    // layout does not set off another.
    if (qFuzzyCompare(width + 1, m_barWidth + 1))
        return;
    m_barWidth = width;
    update();
}

void EditorTopBarModel::setMenuBarWidth(double width)
{
    // Expects the width of the unfolded menus, even while they are folded. Given the folded
    // button's width, the next update would find enough room and unfold them again.
    if (qFuzzyCompare(width + 1, m_menuBarWidth + 1))
        return;
    m_menuBarWidth = width;
    update();
}

QColor EditorTopBarModel::toolbarOverlayColor() const
{
    // Read from the settings at each call, not stored, so the colorsChanged signal is enough for a
    // view to get the new color.
    return m_settings.windowSettings().toolbarOverlayColor();
}

QColor EditorTopBarModel::toolbarStrokeColor() const
{
    return m_settings.windowSettings().toolbarStrokeColor();
}

QColor EditorTopBarModel::toolbarShadowColor() const
{
    return m_settings.windowSettings().toolbarShadowColor();
}

bool EditorTopBarModel::isDarkInterface() const
{
    return m_settings.windowSettings().isDarkInterface;
}

bool EditorTopBarModel::hasDocument() const
{
    return m_state.session().document().has_value();
}

void EditorTopBarModel::update()
{
    // The versions go in first, because inputs() counts them for the history selector.
    const auto &document = m_state.session().document();
    // A package that does not offer the history lists none.
    m_versions.setVersions(document && m_settings.windowSettings().allowsHistorySelection()
                               ? document->session.historyVersions
                               : QList<SarnHistoryVersion>());
    m_layout = sarn::topBarLayout(inputs());
    // Both signals follow the stored layout, so a slot that reads it gets the new one. They are
    // sent even when the layout came out the same.
    Q_EMIT layoutChanged();
    Q_EMIT actionsChanged();
}

bool EditorTopBarModel::isShareExportDisabled() const
{
    // A save to the account or a still capture in progress blocks sharing and the exports alike;
    // reload, fullscreen and projection mode do not ask this.
    return m_saveProgress.isSavingMySarn() || m_isStillCapturePending;
}

void EditorTopBarModel::setIsStillCapturePending(bool pending)
{
    if (m_isStillCapturePending == pending)
        return;
    m_isStillCapturePending = pending;
    Q_EMIT actionsChanged();
}

bool EditorTopBarModel::canReload() const
{
    return m_commands.canPerform(WindowCommand::Reload);
}

bool EditorTopBarModel::canToggleSidebar() const
{
    // Follows the layout, so the action is available exactly where the button is shown.
    return m_layout.showsSidebarButton;
}

bool EditorTopBarModel::canEnterFullscreen() const
{
    // The command is a toggle. Without the first check, entering while already in preview
    // fullscreen would leave it.
    return !m_state.presentation().isSarnFullscreen() &&
           m_commands.canPerform(WindowCommand::TogglePreviewFullscreen);
}

bool EditorTopBarModel::canExportStandaloneApp() const
{
    return !isShareExportDisabled() && m_commands.canPerform(WindowCommand::StandaloneExport);
}

bool EditorTopBarModel::canSharePublicLink() const
{
    return !isShareExportDisabled() && m_commands.canPerform(WindowCommand::SharePublicLink);
}

QString EditorTopBarModel::sharePublicLinkUnavailableText() const
{
    // The command is registered only where a hosted service is configured.
    if (m_commands.isRegistered(WindowCommand::SharePublicLink))
        return QString();
    // Explains why the public link is missing altogether. A link that is registered but blocked
    // for the moment gets the empty text above.
    return m_accountUnavailableReason;
}

void EditorTopBarModel::setAccountUnavailableReason(const QString &reason)
{
    if (reason == m_accountUnavailableReason)
        return;
    m_accountUnavailableReason = reason;
    Q_EMIT actionsChanged();
}

bool EditorTopBarModel::canExportHTML() const
{
    return !isShareExportDisabled() && m_commands.canPerform(WindowCommand::WebExportHTML);
}

bool EditorTopBarModel::canExportReact() const
{
    return !isShareExportDisabled() && m_commands.canPerform(WindowCommand::WebExportReact);
}

bool EditorTopBarModel::canPresentProjectionMode() const
{
    return m_commands.canPerform(WindowCommand::ToggleProjectionMode);
}

void EditorTopBarModel::presentProjectionMode()
{
    perform(WindowCommand::ToggleProjectionMode);
}

void EditorTopBarModel::perform(WindowCommand command)
{
    m_commands.perform(command);
}

void EditorTopBarModel::back()
{
    // Standalone packages have no back button, and a call that arrives anyway is ignored.
    if (m_layout.showsBackButton)
        m_window.returnToHome();
}

void EditorTopBarModel::reload()
{
    perform(WindowCommand::Reload);
}

void EditorTopBarModel::toggleSidebar()
{
    if (!canToggleSidebar())
        return;
    // Preview fullscreen is left first, so the sidebar is toggled in the normal editor view.
    if (m_state.presentation().isSarnFullscreen())
        m_window.exitPreviewFullscreen();
    m_window.toggleSidebar();
}

void EditorTopBarModel::enterFullscreen()
{
    if (canEnterFullscreen())
        perform(WindowCommand::TogglePreviewFullscreen);
}

void EditorTopBarModel::selectHistoryVersion(const QString &versionID)
{
    // Ignored while the selector is hidden, for instance when the bar has become too narrow since
    // the list was opened.
    if (m_layout.showsHistory)
        m_window.selectHistoryVersion(versionID);
}

void EditorTopBarModel::deleteHistoryVersion(const QString &versionID)
{
    if (m_layout.showsHistory)
        m_window.deleteHistoryVersion(versionID);
}

void EditorTopBarModel::exportStandaloneApp()
{
    // Checked again at the press: a save or a capture may have begun since the menu was drawn.
    if (canExportStandaloneApp())
        perform(WindowCommand::StandaloneExport);
}

void EditorTopBarModel::sharePublicLink()
{
    if (canSharePublicLink())
        perform(WindowCommand::SharePublicLink);
}

void EditorTopBarModel::exportHTML()
{
    if (canExportHTML())
        perform(WindowCommand::WebExportHTML);
}

void EditorTopBarModel::exportReact()
{
    if (canExportReact())
        perform(WindowCommand::WebExportReact);
}

bool EditorTopBarModel::canCastToDisplay() const
{
    // Needs a document to show and at least one display to show it on.
    return hasDocument() && !m_window.castDisplayOptions().isEmpty();
}

QVariantList EditorTopBarModel::castDisplayOptionsList() const
{
    using namespace Qt::Literals::StringLiterals;
    QVariantList options;
    if (!hasDocument())
        return options;
    // Read once before the loop, so the entries are compared with the same display. An empty ID
    // means no casting, and the test below keeps it from marking an option whose own ID is empty.
    const QString casting = m_window.castingDisplayID();
    for (const SarnCastDisplayOption &option : m_window.castDisplayOptions())
        options.append(QVariantMap{{u"id"_s, option.id},
                                   {u"title"_s, option.title},
                                   {u"detail"_s, option.detail},
                                   {u"isCasting"_s, !casting.isEmpty() && option.id == casting}});
    return options;
}

QString EditorTopBarModel::castingDisplayID() const
{
    return m_window.castingDisplayID();
}

QString EditorTopBarModel::castDisplayHelpText() const
{
    return m_window.castDisplayHelpText();
}

void EditorTopBarModel::refreshCastDisplays()
{
    // The displays are not stored here. The signal makes the view ask for the list again, and that
    // reads the window's present options.
    Q_EMIT actionsChanged();
}

void EditorTopBarModel::castToDisplay(const QString &optionID)
{
    if (canCastToDisplay())
        m_window.castToDisplay(optionID);
}

void EditorTopBarModel::toggleCastToDisplay(const QString &optionID)
{
    const QString casting = m_window.castingDisplayID();
    // With display A casting, choosing A stops it and choosing B asks for B without a stop call
    // from here. Stopping skips the canCastToDisplay check, so it still works once the list of
    // displays is empty.
    if (!casting.isEmpty() && casting == optionID)
        m_window.stopCasting();
    else
        castToDisplay(optionID);
}
