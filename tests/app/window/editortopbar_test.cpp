// The editor's top bar: its layout arithmetic (what shows, the leading capsule, where the
// history group starts, the history selector's slot, the trailing frame) and its actions, which
// reach the window through its commands and its role interface, never while disabled.
#include "app/shell/commandregistry.h"
#include "app/window/editortopbar.h"
#include "windowmodelsfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

SarnTopBarInputs pinnedLeading(double barWidth = 1280, double sidebarWidth = 300)
{
    SarnTopBarInputs inputs;
    inputs.barWidth = barWidth;
    inputs.effectiveSidebarWidth = sidebarWidth;
    inputs.historyVersionCount = 3;
    return inputs;
}

} // namespace

TEST(TopBarLayout, measuresTheLeadingClusterFromTheItemsItHolds)
{
    const struct
    {
        const char *name;
        bool fullScreen;
        bool standalone;
        bool showsSidebar;
        double menus;
        double width;
    } cases[] = {
        {"a normal window", false, false, true, 0, 216},
        {"native full screen: no window buttons", true, false, true, 0, 148},
        {"a package: no back button", false, true, true, 0, 172},
        {"a package without the sidebar: no sidebar button either", false, true, false, 0, 128},
        {"the menus in the capsule", false, false, true, 200, 430},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnTopBarInputs inputs = pinnedLeading();
        inputs.isWindowFullScreen = row.fullScreen;
        inputs.isStandaloneMode = row.standalone;
        inputs.showsControlsSidebar = row.showsSidebar;
        inputs.menuBarWidth = row.menus;
        EXPECT_EQ(sarn::leadingToolbarClusterWidth(inputs), row.width);
        EXPECT_EQ(sarn::topBarLayout(inputs).showsWindowButtons, !row.fullScreen);
        EXPECT_EQ(sarn::topBarLayout(inputs).showsBackButton, !row.standalone);
        EXPECT_EQ(sarn::topBarLayout(inputs).showsSidebarButton, row.showsSidebar);
    }
}

TEST(TopBarLayout, givesTheHistorySelectorItsSlotOnlyWhereItFits)
{
    // Leading sidebar 300 wide: the room is W - 300 - 16 - 16 - 98 - 20 = W - 450.
    const struct
    {
        double barWidth;
        double slot;
    } cases[] = {{543.9, 0}, {544, 94}, {550, 100}, {600, 104}, {1600, 104}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.barWidth);
        const SarnTopBarInputs inputs = pinnedLeading(row.barWidth);
        EXPECT_NEAR(sarn::toolbarFlexibleSlotWidth(inputs), row.slot, 1e-9);
    }

    // With the sidebar on the trailing side the leading cluster is on the left instead.
    SarnTopBarInputs trailing = pinnedLeading(216 + 16 + 300 + 16 + 20 + 94);
    trailing.isSidebarTrailing = true;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(trailing), 94);
    trailing.barWidth -= 0.5;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(trailing), 0);

    // The title keeps its room while the selector has its least width; beside the sidebar,
    // whose header opens the document's info too, it gives the selector what that width needs,
    // and no more.
    SarnTopBarInputs titled = pinnedLeading(544 + 136);
    titled.titleReserve = 130;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(titled), 100);
    titled.barWidth = 544 + 129;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(titled), 94);
    titled.barWidth = 544;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(titled), 94);
    titled.barWidth = 543.9;
    EXPECT_EQ(sarn::toolbarFlexibleSlotWidth(titled), 0);
}

// Short of room the overlay tools, expanded, hang below their button, and shorter still the
// menus fold into one button; the bar's least width holds every control with both folded, and
// the toolbar's state moves none of it. Leading sidebar 300 wide, menus 200 wide, capture and
// share toolbars of two buttons.
TEST(TopBarLayout, foldsTheMenusThenHangsTheOverlayToolsAndNeverLosesAControl)
{
    const auto withToolbars = [](double barWidth, bool pinned, bool expanded) {
        SarnTopBarInputs inputs = pinnedLeading(barWidth, 300);
        inputs.sidebarWidth = 300;
        inputs.isSidebarPinnedOpen = pinned;
        inputs.menuBarWidth = 200;
        inputs.titleReserve = SarnTopBarLayout::titleReserve;
        inputs.collapsedOverlayToolbarWidth = 56 + 10;
        inputs.expandedOverlayToolbarWidth = 240 + 10;
        inputs.overlayToolbarWidth = expanded ? 250 : 66;
        inputs.captureToolbarWidth = 102 + 10;
        return inputs;
    };
    // Pinned: 16 + 430 (the capsule with its menus) + 10 + 94 + 10 (history) + 66 + 112 + 102 +
    // 16 = 856 with the overlay toolbar's one button; folded, the capsule is 300 wide (the
    // sidebar's), 726 in all. Unpinned: no history but the title's 48 + 10: 16 + 260 + 10 + 58
    // + 280 + 16 = 640 folded.
    const struct
    {
        const char *name;
        double barWidth;
        bool pinned;
        bool menus;
        bool overlayHangs;
        double minimum;
    } cases[] = {
        {"room for everything", 1400, true, false, false, 726},
        {"the overlay tools expanded need 184 more", 1040, true, false, false, 726},
        {"the overlay tools hang", 1039.9, true, false, true, 726},
        {"inline menus just fit", 856, true, false, true, 726},
        {"the menus fold", 855.9, true, true, true, 726},
        {"unpinned, at its least", 640, false, true, true, 640},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        for (const bool expanded : {false, true}) {
            const SarnTopBarLayout layout =
                sarn::topBarLayout(withToolbars(row.barWidth, row.pinned, expanded));
            EXPECT_EQ(layout.collapsesMenus, row.menus) << "expanded " << expanded;
            EXPECT_EQ(layout.hangsOverlayTools, row.overlayHangs) << "expanded " << expanded;
            EXPECT_EQ(layout.minimumBarWidth, row.minimum) << "expanded " << expanded;
            // At any width the window allows, the history selector keeps its place.
            EXPECT_EQ(layout.showsHistory, row.pinned);
        }
    }
    // The least width follows the sidebar's stored width, never the window's: a window as narrow
    // as its least width clamps the sidebar it shows, and its least width stays.
    SarnTopBarInputs narrow = withToolbars(726, true, false);
    narrow.effectiveSidebarWidth = 0.48 * 726;
    EXPECT_EQ(sarn::topBarLayout(narrow).minimumBarWidth, 726);
    // Without a document the bar holds its leading capsule alone.
    SarnTopBarInputs home = withToolbars(1000, true, false);
    home.hasDocument = false;
    EXPECT_FALSE(sarn::topBarLayout(home).collapsesMenus);
    EXPECT_EQ(sarn::topBarLayout(home).minimumBarWidth, 16 + 300 + 16);
}

TEST(TopBarLayout, showsTheHistoryAndThePillOnlyBesideAPinnedSidebar)
{
    const struct
    {
        const char *name;
        bool pinned;
        qsizetype versions;
        bool allowsHistory;
        double barWidth;
        bool savePhase;
        bool history;
        bool pill;
    } cases[] = {
        {"pinned with three versions", true, 3, true, 1280, false, true, false},
        {"unpinned: neither, whatever the history and the save", false, 3, true, 1280, true, false,
         false},
        {"one version", true, 1, true, 1280, false, false, false},
        {"no room for the slot; a save still shows its pill", true, 3, true, 500, true, false,
         true},
        {"a package that offers no history", true, 3, false, 1280, false, false, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnTopBarInputs inputs = pinnedLeading(row.barWidth);
        inputs.isSidebarPinnedOpen = row.pinned;
        inputs.historyVersionCount = row.versions;
        inputs.allowsHistorySelection = row.allowsHistory;
        inputs.hasSavePhase = row.savePhase;
        const SarnTopBarLayout layout = sarn::topBarLayout(inputs);
        EXPECT_EQ(layout.showsHistory, row.history);
        EXPECT_EQ(layout.showsSavePill, row.pill);
    }
}

TEST(TopBarLayout, spansTheLeadingSidebarAndStartsTheHistoryGroupTenAfterIt)
{
    const SarnTopBarLayout leading = sarn::topBarLayout(pinnedLeading(1280, 300));
    EXPECT_TRUE(leading.isLeadingSidebarShown);
    EXPECT_EQ(leading.leadingCapsuleWidth, 300);
    EXPECT_EQ(leading.historyGroupX, 300 + 16 + 10);
    // Menus too wide for the sidebar's width widen the capsule rather than being cut.
    SarnTopBarInputs withMenus = pinnedLeading(1280, 300);
    withMenus.menuBarWidth = 200;
    EXPECT_EQ(sarn::topBarLayout(withMenus).leadingCapsuleWidth, 430);

    // Trailing sidebar: the capsule keeps its natural width; native full screen drops the
    // window buttons and one gap from where the group starts.
    SarnTopBarInputs trailing = pinnedLeading(1280, 300);
    trailing.isSidebarTrailing = true;
    const SarnTopBarLayout trailingLayout = sarn::topBarLayout(trailing);
    EXPECT_TRUE(trailingLayout.isTrailingSidebarShown);
    EXPECT_EQ(trailingLayout.leadingCapsuleWidth, 216);
    trailing.isWindowFullScreen = true;
    EXPECT_EQ(sarn::topBarLayout(trailing).historyGroupX, trailingLayout.historyGroupX - 54 - 14);
}

TEST(TopBarLayout, framesTheTrailingToolbarsAtLeastAsWideAsATrailingSidebar)
{
    const struct
    {
        const char *name;
        bool standalone;
        bool allowsFullscreen;
        bool trailingSidebar;
        int buttons;
        double frame;
    } cases[] = {
        {"share and display", false, false, false, 2, 102},
        {"beside a trailing sidebar", false, true, true, 2, 300},
        {"a package: the display menu alone", true, true, false, 1, 56},
        {"a package without full screen: nothing", true, false, false, 0, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnTopBarInputs inputs = pinnedLeading(1280, 300);
        inputs.isStandaloneMode = row.standalone;
        inputs.allowsFullscreen = row.allowsFullscreen;
        inputs.isSidebarTrailing = row.trailingSidebar;
        const SarnTopBarLayout layout = sarn::topBarLayout(inputs);
        EXPECT_EQ(layout.shareDisplayButtonCount, row.buttons);
        EXPECT_EQ(layout.showsShareDisplayToolbar, row.buttons > 0);
        EXPECT_EQ(layout.showsShareExportMenu, !row.standalone);
        EXPECT_EQ(layout.trailingFrameWidth, row.frame);
    }
}

namespace {

class RecordingTopBarWindow : public EditorTopBarWindow
{
public:
    QStringList calls;

    void returnToHome() override { calls << u"returnToHome"_s; }
    void toggleSidebar() override { calls << u"toggleSidebar"_s; }
    void exitPreviewFullscreen() override { calls << u"exitPreviewFullscreen"_s; }
    void selectHistoryVersion(const QString &id) override { calls << u"select "_s + id; }
    void deleteHistoryVersion(const QString &id) override { calls << u"delete "_s + id; }
    QList<SarnCastDisplayOption> castDisplayOptions() const override { return displays; }
    void castToDisplay(const QString &id) override
    {
        calls << u"cast "_s + id;
        casting = id;
    }
    QString castingDisplayID() const override { return casting; }
    void stopCasting() override
    {
        calls << u"stop casting"_s;
        casting.clear();
    }
    QString castDisplayHelpText() const override { return {}; }

    QList<SarnCastDisplayOption> displays;
    QString casting;
};

class EditorTopBarTest : public sarn::test::WindowModelsTest
{
protected:
    EditorTopBarTest()
    {
        // The two commands the bar's buttons use, registered as the window does.
        const auto document = [this] { return state.session().hasDocument(); };
        commands.add(WindowCommand::Reload, {document},
                     [this](const QUrl &) { calls << u"reloadDocument"_s; });
        commands.add(WindowCommand::TogglePreviewFullscreen, {document}, [this](const QUrl &) {
            calls << (state.presentation().isSarnFullscreen() ? u"exitPreviewFullscreen"_s
                                                              : u"enterPreviewFullscreen"_s);
        });
        bar.setBarWidth(1280);
    }

    void openDocumentWithVersions()
    {
        state.current().open(SarnDocument::fromData(
                                 R"({"title": "Takes", "activeVersionId": "b", "history": [
                {"id": "a", "title": "First", "code": "<p>A</p>"},
                {"id": "b", "title": "", "code": "<p>B</p>"},
                {"id": "c", "title": "Third", "code": "<p>C</p>"}]})",
                                 QUrl::fromLocalFile(folder.filePath(u"takes.sarn"_s)),
                                 SarnDocumentSource::local()),
                             {});
    }

    WindowCommandRegistry commands;
    QStringList calls;
    RecordingTopBarWindow window;
    ManualEditorClock clock;
    AccountSaveProgress saveProgress{clock};
    EditorTopBarModel bar{state, preferences, settings, commands, window, saveProgress};
};

} // namespace

TEST_F(EditorTopBarTest, listsTheOpenDocumentsVersionsAndSelectsOrDeletesThroughTheWindow)
{
    EXPECT_EQ(bar.versions()->count(), 0);
    EXPECT_FALSE(bar.showsHistory());
    bar.selectHistoryVersion(u"a"_s);
    EXPECT_TRUE(window.calls.isEmpty()) << "a hidden selector acted";

    QSignalSpy layoutChanges(&bar, &EditorTopBarModel::layoutChanged);
    openDocumentWithVersions();
    EXPECT_GE(layoutChanges.size(), 1);
    ASSERT_EQ(bar.versions()->count(), 3);
    EXPECT_EQ(bar.versions()->capsuleText(), u"2/3"_s);
    EXPECT_TRUE(bar.showsHistory());
    EXPECT_EQ(bar.historySelectorWidth(), 104);

    bar.selectHistoryVersion(u"a"_s);
    bar.deleteHistoryVersion(u"c"_s);
    EXPECT_EQ(window.calls, (QStringList{u"select a"_s, u"delete c"_s}));

    // Unpinning the sidebar takes the selector away, and with it its actions.
    window.calls.clear();
    state.presentation().pinSidebar(false);
    EXPECT_FALSE(bar.showsHistory());
    bar.selectHistoryVersion(u"a"_s);
    EXPECT_TRUE(window.calls.isEmpty());

    state.current().close();
    EXPECT_EQ(bar.versions()->count(), 0);
}

TEST_F(EditorTopBarTest, leavesPreviewFullScreenBeforeTogglingTheSidebar)
{
    bar.toggleSidebar();
    EXPECT_EQ(window.calls, QStringList{u"toggleSidebar"_s});
    window.calls.clear();
    state.presentation().setSarnFullscreen(true);
    bar.toggleSidebar();
    EXPECT_EQ(window.calls, (QStringList{u"exitPreviewFullscreen"_s, u"toggleSidebar"_s}));
}

TEST_F(EditorTopBarTest, reloadsAndEntersFullScreenThroughTheWindowsCommands)
{
    // Without a document neither command can run, and the buttons say so.
    EXPECT_FALSE(bar.canReload());
    EXPECT_FALSE(bar.canEnterFullscreen());
    bar.reload();
    bar.enterFullscreen();
    EXPECT_TRUE(calls.isEmpty());

    QSignalSpy actionChanges(&bar, &EditorTopBarModel::actionsChanged);
    openDocument();
    EXPECT_GE(actionChanges.size(), 1);
    EXPECT_TRUE(bar.canReload());
    EXPECT_TRUE(bar.canEnterFullscreen());
    bar.reload();
    bar.enterFullscreen();
    EXPECT_EQ(calls, (QStringList{u"reloadDocument"_s, u"enterPreviewFullscreen"_s}));

    // Already in full screen, "Fullscreen" is off rather than leaving it.
    calls.clear();
    state.presentation().setSarnFullscreen(true);
    EXPECT_FALSE(bar.canEnterFullscreen());
    bar.enterFullscreen();
    EXPECT_TRUE(calls.isEmpty());

    bar.back();
    EXPECT_EQ(window.calls, QStringList{u"returnToHome"_s});
}

TEST_F(EditorTopBarTest, offersTheFlowsThatDoNotExistYetDisabledAndTheyDoNothing)
{
    openDocument();
    EXPECT_FALSE(bar.canSharePublicLink());
    EXPECT_FALSE(bar.canExportStandaloneApp());
    EXPECT_FALSE(bar.canExportHTML());
    EXPECT_FALSE(bar.canExportReact());
    EXPECT_FALSE(bar.canPresentProjectionMode());
    bar.exportStandaloneApp();
    bar.exportHTML();
    bar.exportReact();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(EditorTopBarTest, saysWhySharingALinkIsOffOnlyWhileTheRunHasNoAccountService)
{
    openDocument();
    EXPECT_EQ(bar.sharePublicLinkUnavailableText(), QString());
    QSignalSpy actions(&bar, &EditorTopBarModel::actionsChanged);
    bar.setAccountUnavailableReason(u"No account service here."_s);
    EXPECT_EQ(actions.size(), 1);
    EXPECT_FALSE(bar.canSharePublicLink());
    EXPECT_EQ(bar.sharePublicLinkUnavailableText(), u"No account service here."_s);

    // With the command there, the row is off only for a while (a save runs) and says nothing
    // of a missing service.
    commands.add(WindowCommand::SharePublicLink, {}, [this](const QUrl &) { calls << u"share"_s; });
    EXPECT_TRUE(bar.canSharePublicLink());
    EXPECT_EQ(bar.sharePublicLinkUnavailableText(), QString());
    saveProgress.setIsSavingMySarn(true);
    EXPECT_FALSE(bar.canSharePublicLink());
    EXPECT_EQ(bar.sharePublicLinkUnavailableText(), QString());
}

TEST_F(EditorTopBarTest, castsToADisplayOnlyWithADocumentAndAnotherDisplay)
{
    window.displays = {{u"screen-HDMI-1"_s, u"HDMI-1"_s, u"1920 x 1080"_s}};
    EXPECT_FALSE(bar.canCastToDisplay()) << "no document is open";
    bar.castToDisplay(u"screen-HDMI-1"_s);
    EXPECT_TRUE(window.calls.isEmpty());

    openDocument();
    window.displays.clear();
    EXPECT_FALSE(bar.canCastToDisplay()) << "no other display";
    EXPECT_TRUE(bar.castDisplayOptionsList().isEmpty());

    window.displays = {{u"screen-HDMI-1"_s, u"HDMI-1"_s, u"1920 x 1080"_s}};
    ASSERT_TRUE(bar.canCastToDisplay());
    const QVariantMap option = bar.castDisplayOptionsList().value(0).toMap();
    EXPECT_EQ(option.value(u"title"_s).toString(), u"HDMI-1"_s);
    EXPECT_EQ(option.value(u"detail"_s).toString(), u"1920 x 1080"_s);
    bar.castToDisplay(u"screen-HDMI-1"_s);
    EXPECT_EQ(window.calls, QStringList{u"cast screen-HDMI-1"_s});
}

TEST_F(EditorTopBarTest, aCastRowIsAToggleCheckedOnTheDisplayCastTo)
{
    openDocument();
    window.displays = {{u"screen-HDMI-1"_s, u"HDMI-1"_s, u"1920 x 1080"_s},
                       {u"screen-DP-2"_s, u"DP-2"_s, u"2560 x 1440"_s}};
    const auto checked = [&] {
        QStringList on;
        for (const QVariant &option : bar.castDisplayOptionsList())
            if (option.toMap().value(u"isCasting"_s).toBool())
                on << option.toMap().value(u"id"_s).toString();
        return on;
    };
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_TRUE(bar.castingDisplayID().isEmpty());

    // On: that display's row is checked. Another row moves the cast; the checked row ends it.
    bar.toggleCastToDisplay(u"screen-HDMI-1"_s);
    EXPECT_EQ(checked(), QStringList{u"screen-HDMI-1"_s});
    EXPECT_EQ(bar.castingDisplayID(), u"screen-HDMI-1"_s);
    bar.toggleCastToDisplay(u"screen-DP-2"_s);
    EXPECT_EQ(checked(), QStringList{u"screen-DP-2"_s});
    bar.toggleCastToDisplay(u"screen-DP-2"_s);
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(window.calls,
              (QStringList{u"cast screen-HDMI-1"_s, u"cast screen-DP-2"_s, u"stop casting"_s}));
}

TEST_F(EditorTopBarTest, showsThePillWhileASaveHasAPhaseAndDisablesSharingMeanwhile)
{
    openDocument();
    EXPECT_FALSE(bar.showsSavePill());
    EXPECT_FALSE(bar.isShareExportDisabled());
    // The menu stays off for the whole flow, also in the phases where nothing pulses.
    saveProgress.setIsSavingMySarn(true);
    saveProgress.setPhase(AccountSaveProgressPhase::Uploading);
    EXPECT_TRUE(bar.showsSavePill());
    EXPECT_TRUE(bar.isShareExportDisabled());
    saveProgress.setPhase(AccountSaveProgressPhase::Saved);
    EXPECT_TRUE(bar.isShareExportDisabled());
    EXPECT_FALSE(bar.canSharePublicLink());
    saveProgress.setIsSavingMySarn(false);
    EXPECT_FALSE(bar.isShareExportDisabled());
    clock.advance(AccountSaveProgress::savedDisplayDuration);
    EXPECT_FALSE(bar.showsSavePill());

    // A still being taken holds the share menu back too.
    QSignalSpy actions(&bar, &EditorTopBarModel::actionsChanged);
    bar.setIsStillCapturePending(true);
    EXPECT_TRUE(bar.isShareExportDisabled());
    EXPECT_EQ(actions.size(), 1);
    bar.setIsStillCapturePending(false);
    EXPECT_FALSE(bar.isShareExportDisabled());
}
