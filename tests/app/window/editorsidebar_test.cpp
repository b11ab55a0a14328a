/*
 * Drives an EditorSidebar as its views do and checks what becomes of each request in the open
 * document. An edit goes through the sidebar's parts (arrangement, ratio and typography, panel,
 * sheet) to the current session, which records undo steps and updates the runtime; a recorder
 * holds what was sent to the renderer. A fake window and a fake host take the requests that leave
 * the sidebar. The panel's models follow after a refresh, and control updates are sent in batches,
 * so the tests call refreshPanelNow() and flushControlUpdates() before they look.
 */
#include "app/documents/documentflowsfixture.h"
#include "support/eventloopwait.h"

#include <app/window/editorsidebar.h>
#include <app/window/sidebararrangement.h>
#include <app/window/sidebarratiotypography.h>
#include <editor/session/undohistory.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarhidetargetmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorundomodel.h>
#include <support/hostilevalues.h>
#include <support/recordedcommands.h>
#include <support/sessiontestaccess.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Two groups of controls: "Motion" (a slider and a toggle) and "Look" (a colour).
QByteArray groupedDocumentText()
{
    // The button "burst" belongs to Motion too and has no action of its own, which the button test
    // relies on. The text holds no stored layout, so the cards start in their default order with
    // nothing hidden or renamed.
    return R"({"title": "Grouped", "ratio": "16:9", "code": "<canvas></canvas>",
        "cfg": {
          "speed": {"value": 1, "type": "range", "min": 0, "max": 10, "group": "Motion"},
          "spin": {"value": true, "type": "toggle", "group": "Motion"},
          "tint": {"value": "#ff0000", "type": "color", "group": "Look"},
          "burst": {"value": 0, "type": "button", "label": "Burst", "group": "Motion"}}})";
}

// The window the sidebar sits in: fixed widths, the stored settings, and the requests it got.
class FakeSidebarWindow : public SidebarWindow
{
public:
    // Keeps a reference to the store and no copy, so the store has to outlive the window;
    // TearDown() sees to that.
    explicit FakeSidebarWindow(const SarnPreferencesStore &preferences)
        : m_preferences(preferences)
    {}

    // Differs from the 900 of the editor area, so a test can tell which of the two widths the
    // panel was given.
    double windowWidth() const override { return 1280; }
    // Put together anew at each call, so a value stored or a flag switched in a test shows the
    // next time the sidebar asks.
    SarnMainWindowSettings windowSettings() const override
    {
        SarnMainWindowSettings settings;
        settings.stored = SarnMainWindowStoredValues::fromStore(m_preferences);
        settings.reduceMotion = reduceMotion;
        settings.isDarkInterface = isDark;
        return settings;
    }
    double editorAreaWidth() const override { return 900; }
    bool isSidebarPlacementLocked() const override { return false; }
    void presentDocumentInfo() override { requests.append(u"document info"_s); }
    void returnToHome() override { requests.append(u"return to home"_s); }
    bool offersToolUpdate() const override { return offersUpdate; }
    void submitToolUpdate() override { requests.append(u"submit update"_s); }
    std::optional<qint64> toolUpdateCreditCost() const override { return updateCost; }

    // The requests in the order they came; tests compare the whole list, so an extra or repeated
    // request fails too.
    QStringList requests;
    bool offersUpdate = false;
    std::optional<qint64> updateCost;
    bool reduceMotion = false;
    bool isDark = false;

private:
    const SarnPreferencesStore &m_preferences;
};

class EditorSidebarTest : public sarn::test::DocumentFlowsTest
{
protected:
    // The order matters: the document has to be open and the window made before the sidebar that
    // uses them. The recorder comes last, so what was sent while the document opened is not
    // counted.
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        openDocument(writeFile(u"grouped.sarn"_s, groupedDocumentText()));
        window = std::make_unique<FakeSidebarWindow>(*preferences);
        makeSidebar({});
        sent.emplace(state.runtime());
    }
    void TearDown() override
    {
        // Undone in reverse: the recorder leaves the runtime, and the sidebar goes before the
        // window it refers to. The base fixture, which owns the state and the preferences, comes
        // last.
        sent.reset();
        sidebar.reset();
        window.reset();
        DocumentFlowsTest::TearDown();
    }

    void makeSidebar(const SidebarWindowMode &mode)
    {
        // Destroys the old sidebar before the new one is made. The assignment alone would build
        // the new one first and leave two of them on the same state for a moment.
        sidebar.reset();
        sidebar = std::make_unique<EditorSidebar>(state, *window, mode, host, *preferences, clock);
    }

    // The card ids the panel shows, in order.
    QStringList shownCardIDs()
    {
        // Brings the card list up to date at once, so a caller sees the effect of an edit made
        // just before. Tests also use this call for its refresh and read other panel models right
        // after it.
        sidebar->refreshPanelNow();
        const SidebarCardListModel *cards = sidebar->panel()->cards();
        // The role is looked up by the name the views use, so the helper does not depend on its
        // number.
        const int role = cards->roleNames().key("cardID");
        QStringList ids;
        for (int row = 0; row < cards->rowCount(); ++row)
            ids.append(cards->index(row).data(role).toString());
        return ids;
    }

    // Read from the current undo model at each call; a document that has just been opened starts
    // again at 0.
    qsizetype undoDepth() const { return state.undoModel().undoStack().size(); }

    std::unique_ptr<FakeSidebarWindow> window;
    std::unique_ptr<EditorSidebar> sidebar;
    std::optional<sarn::test::RecordedCommands> sent; // by the open document's runtime
};

TEST_F(EditorSidebarTest, showsTheCardsInTheUsersOrder)
{
    const QStringList initial = shownCardIDs();
    ASSERT_TRUE(initial.contains(u"group:Motion"_s));
    ASSERT_TRUE(initial.contains(u"group:Look"_s));
    EXPECT_LT(initial.indexOf(u"group:Motion"_s), initial.indexOf(u"group:Look"_s))
        << "colour-only groups come after the others";

    // The layout is copied, changed and handed back whole through the session, not edited in
    // place.
    SarnControlLayout layout = state.session().canvas().controlLayout;
    layout.cardOrder = {u"group:Look"_s, u"group:Motion"_s};
    state.session().setControlLayout(layout);
    const QStringList ordered = shownCardIDs();
    // Only the first two are compared, because the panel can show cards that the stored order does
    // not name, and those may follow.
    EXPECT_EQ(ordered.mid(0, 2), (QStringList{u"group:Look"_s, u"group:Motion"_s}));
}

// Each layout edit is one undo step and one undo brings back the layout from before it.
// The panel moves and colours itself as the desktop asks.
TEST_F(EditorSidebarTest, thePanelFollowsTheDesktopsMotionAndColourScheme)
{
    sidebar->refreshPanelInputs();
    EXPECT_FALSE(sidebar->panel()->reduceMotion());
    EXPECT_FALSE(sidebar->panel()->inputs().isDarkInterface);
    window->reduceMotion = true;
    window->isDark = true;
    // The fake window sends no signal when its flags change, so the panel has to be told to read
    // them again.
    sidebar->refreshPanelInputs();
    EXPECT_TRUE(sidebar->panel()->reduceMotion());
    EXPECT_TRUE(sidebar->panel()->inputs().isDarkInterface);
}

TEST_F(EditorSidebarTest, everyLayoutEditIsOneUndoStep)
{
    // Pairs an edit with the check that it took hold. Without that check an edit that did nothing
    // but record a step would pass.
    struct Edit
    {
        const char *name;
        std::function<void(SidebarArrangement &)> apply;
        std::function<bool(const SarnControlLayout &)> took;
    };
    // Hiding the card of a group may be stored under the card's id or under the group's name, so
    // the first check takes either. The two moves look only for an order having been stored, not
    // for the order itself.
    const QList<Edit> edits{
        {"hide a card",
         [](SidebarArrangement &s) { s.setSidebarCardHidden(u"group:Look"_s, true); },
         [](const SarnControlLayout &l) {
             return l.hiddenCards.contains(u"group:Look"_s) || l.hiddenGroups.contains(u"Look"_s);
         }},
        {"hide an item", [](SidebarArrangement &s) { s.setControlItemHidden(u"spin"_s, true); },
         [](const SarnControlLayout &l) { return l.hiddenItems.contains(u"spin"_s); }},
        {"rename a card",
         [](SidebarArrangement &s) { s.renameSidebarCard(u"ratio"_s, u"Frame"_s); },
         [](const SarnControlLayout &l) { return l.cardLabels.value(u"ratio"_s) == u"Frame"_s; }},
        {"rename an item",
         [](SidebarArrangement &s) { s.renameControlItem(u"speed"_s, u"Pace"_s); },
         [](const SarnControlLayout &l) { return l.itemLabels.value(u"speed"_s) == u"Pace"_s; }},
        {"move a card",
         [](SidebarArrangement &s) { s.moveSidebarCard(u"group:Look"_s, u"group:Motion"_s); },
         [](const SarnControlLayout &l) { return !l.cardOrder.isEmpty(); }},
        {"move an item",
         [](SidebarArrangement &s) { s.moveSidebarItem(u"Motion"_s, u"spin"_s, u"speed"_s); },
         [](const SarnControlLayout &l) { return !l.itemOrder.value(u"Motion"_s).isEmpty(); }},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        const SarnControlLayout before = state.session().canvas().controlLayout;
        const qsizetype depth = undoDepth();
        edit.apply(sidebar->arrangement());
        EXPECT_TRUE(edit.took(state.session().canvas().controlLayout));
        // One step per edit, measured from the depth before it and not from zero.
        EXPECT_EQ(undoDepth(), depth + 1);
        EXPECT_TRUE(state.runtime().isDocumentDirty());

        // Taking the edit back also gives the next row the saved layout to start from.
        state.session().undoHistory().performUndo();
        EXPECT_EQ(state.session().canvas().controlLayout, before);
        // The dirty mark is not a latch: it goes away once the content equals what was saved.
        EXPECT_FALSE(state.runtime().isDocumentDirty()) << "back to the saved layout";
    }
}

// The post-effect rows of the popover and of the card edit the overlay state, one undo step and
// one update to the renderer each; the card lists the effects that are on, and the popover's
// reset and hiding the card switch them all off, keeping their values.
TEST_F(EditorSidebarTest, postEffectRowsEditTheOverlaysAndTheCardFollows)
{
    // Two models over the same overlay state: the popover lists the effects there are, the card
    // those that are on. An edit through one has to show in the other.
    PostEffectsModel *popover = sidebar->postEffectsPopover();
    PostEffectsModel *card = sidebar->panel()->postEffects();
    EXPECT_FALSE(shownCardIDs().contains(u"group:Post Effects"_s));
    EXPECT_EQ(popover->rowCount(), SarnPostEffectDefinition::all().size());
    EXPECT_EQ(card->rowCount(), 0);

    popover->setToggle(u"invert"_s, true);
    popover->setValue(u"blur"_s, 6);
    popover->setVariant(u"blur"_s, 2); // no variants: nothing
    // Two steps for three calls: the toggle and the value count, and the variant of an effect
    // without variants adds neither a step nor an update.
    EXPECT_EQ(undoDepth(), 2);
    EXPECT_EQ(sent->overlayUpdates.size(), 2u);
    // Has to come before the row counts below, since it refreshes the panel and the card's rows
    // with it.
    EXPECT_TRUE(shownCardIDs().contains(u"group:Post Effects"_s));
    EXPECT_EQ(card->rowCount(), 2);
    EXPECT_EQ(card->statusText(), u"2 active"_s);

    // 0 is where blur has no effect, so setting it switches the effect off; no separate toggle is
    // needed.
    card->setValue(u"blur"_s, 0);
    sidebar->refreshPanelNow();
    EXPECT_EQ(card->rowCount(), 1) << "an effect back at its neutral value leaves the card";

    const qsizetype depth = undoDepth();
    popover->clearAll();
    // Only invert is still on at this point, as blur went back to 0 above.
    const SarnOverlayState off = state.runtime().overlayState();
    EXPECT_EQ(off.enabledPostEffectCount(), 0);
    EXPECT_EQ(undoDepth(), depth + 1);
    // One undo brings invert back, and gives the hiding of the card below something to switch off.
    state.session().undoHistory().performUndo();
    EXPECT_TRUE(state.runtime().overlayState().isPostEffectEnabled(u"invert"_s));

    // Hiding the card is the same switch-off, one step, with the layout unchanged.
    const SarnControlLayout layout = state.session().canvas().controlLayout;
    sidebar->arrangement().setSidebarCardHidden(u"group:Post Effects"_s, true);
    EXPECT_EQ(state.runtime().overlayState().enabledPostEffectCount(), 0);
    EXPECT_EQ(state.session().canvas().controlLayout, layout);
    // Compared with the last update sent, so the renderer is known to have been told of the
    // switch-off and not just the runtime.
    EXPECT_EQ(sent->overlayUpdates.back().state, state.runtime().overlayState());
    EXPECT_FALSE(shownCardIDs().contains(u"group:Post Effects"_s));
}

TEST_F(EditorSidebarTest, showingAndResettingAreOneStepEachAndNothingWhenUnchanged)
{
    sidebar->arrangement().setSidebarCardHidden(u"group:Look"_s, true);
    EXPECT_FALSE(shownCardIDs().contains(u"group:Look"_s));
    sidebar->arrangement().setSidebarCardHidden(u"group:Look"_s, false);
    EXPECT_TRUE(shownCardIDs().contains(u"group:Look"_s));
    // Showing the card again is an edit of its own and not an undo of the hiding, so the depth
    // grows to 2.
    EXPECT_EQ(undoDepth(), 2);

    // The rename gives the reset something to clear; a reset without a difference would add no
    // step and the count would stay at 3.
    sidebar->arrangement().renameControlItem(u"speed"_s, u"Pace"_s);
    sidebar->arrangement().resetControlLayout();
    EXPECT_EQ(undoDepth(), 4);
    EXPECT_EQ(state.session().canvas().controlLayout, sarn::resetLayout());
    // A reset of a layout already at its defaults records nothing.
    sidebar->arrangement().resetControlLayout();
    EXPECT_EQ(undoDepth(), 4);
}

// A card or an item dropped on the hide target is hidden as one undo step and its drag ends; a
// drop without a drag hides nothing.
TEST_F(EditorSidebarTest, aDropOnTheHideTargetHidesTheDraggedCardOrItemAsOneUndoStep)
{
    SidebarPanelModel *panel = sidebar->panel();
    SidebarHideTargetModel *target = panel->hideTarget();
    // Nothing is being dragged yet, so the drop is refused and no step is recorded.
    EXPECT_FALSE(target->performDrop());
    EXPECT_EQ(undoDepth(), 0);

    const struct
    {
        const char *name;
        std::function<void()> beginDrag;
        std::function<bool(const SarnControlLayout &)> hidden;
    } drops[] = {
        {"a card", [&] { panel->beginCardDrag(u"group:Look"_s); },
         [](const SarnControlLayout &l) {
             return l.hiddenCards.contains(u"group:Look"_s) || l.hiddenGroups.contains(u"Look"_s);
         }},
        {"an item", [&] { panel->beginItemDrag(u"Motion"_s, u"spin"_s); },
         [](const SarnControlLayout &l) { return l.hiddenItems.contains(u"spin"_s); }},
    };
    for (const auto &drop : drops) {
        SCOPED_TRACE(drop.name);
        const SarnControlLayout before = state.session().canvas().controlLayout;
        drop.beginDrag();
        // The drag is held in the runtime; the target model takes it over when the panel
        // refreshes.
        sidebar->refreshPanelNow();
        ASSERT_TRUE(target->isDragging());
        // As if the pointer were over the target, so that the check below can show the drop
        // clearing it.
        target->setTargeted(true);

        EXPECT_TRUE(target->performDrop());
        EXPECT_TRUE(drop.hidden(state.session().canvas().controlLayout));
        // 1 in both rows and not a running total, because the undo at the end of a row takes its
        // step away again.
        EXPECT_EQ(undoDepth(), 1);
        // The runtime forgets the drag with the drop itself, before the panel refreshes; the
        // target model is looked at after the refresh.
        EXPECT_FALSE(state.runtime().draggedSidebarEntity().has_value());
        sidebar->refreshPanelNow();
        EXPECT_FALSE(target->isDragging());
        EXPECT_FALSE(target->isTargeted());

        state.session().undoHistory().performUndo();
        EXPECT_EQ(state.session().canvas().controlLayout, before);
    }
}

TEST_F(EditorSidebarTest, theRenamePromptRenamesWithTheTypedTextOnlyWhenConfirmed)
{
    // The prompt only puts a question to the host. Nothing is renamed until the test answers it.
    sidebar->arrangement().promptRenameCard(u"group:Motion"_s);
    ASSERT_EQ(host.alerts.size(), 1);
    // A reference into the host's list, to be read before the next prompt adds to that list and
    // may move its entries.
    const FileFlowHost::Alert &alert = host.alerts.constLast();
    EXPECT_EQ(alert.messageText, u"Rename Card"_s);
    EXPECT_EQ(alert.informativeText, u"Leave the name empty to restore the default."_s);
    EXPECT_EQ(alert.buttons, (QStringList{u"Rename"_s, u"Cancel"_s}));
    EXPECT_EQ(alert.textField, u"Motion"_s);
    // The first argument is the index of the button: 1 is Cancel, so the typed text is dropped.
    host.answerAlert(1, u"Ignored"_s);
    EXPECT_EQ(undoDepth(), 0);

    sidebar->arrangement().promptRenameControl(u"speed"_s);
    ASSERT_EQ(host.alerts.size(), 2);
    EXPECT_EQ(host.alerts.constLast().messageText, u"Rename Control"_s);
    // Index 0 is Rename, and the spaces around the name are cut off before it is stored.
    host.answerAlert(0, u"  Pace  "_s);
    EXPECT_EQ(state.session().canvas().controlLayout.itemLabels.value(u"speed"_s), u"Pace"_s);

    // The prompt offers the label as shown, override included; empty restores the default.
    sidebar->arrangement().promptRenameControl(u"speed"_s);
    EXPECT_EQ(host.alerts.constLast().textField, u"Pace"_s);
    // Spaces alone count as empty. The override is removed, not stored as an empty label.
    host.answerAlert(0, u"   "_s);
    EXPECT_FALSE(state.session().canvas().controlLayout.itemLabels.contains(u"speed"_s));
}

TEST_F(EditorSidebarTest, selectingARatioIsOneUndoableStep)
{
    sidebar->ratioTypography().selectAspectRatio(u"4:3"_s);
    // Stored with a slash although it was chosen with a colon.
    EXPECT_EQ(state.session().canvas().aspectRatio, u"4/3"_s);
    ASSERT_TRUE(state.session().previewAspectRatio());
    EXPECT_DOUBLE_EQ(*state.session().previewAspectRatio(), 4.0 / 3.0);
    EXPECT_TRUE(state.ratioTransition().isAspectRatioTransitioning());
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    // Choosing it again changes nothing and records nothing.
    sidebar->ratioTypography().selectAspectRatio(u"4/3"_s);
    // The second choice was spelled "4/3", so it is the stored form that is compared: another
    // spelling of the ratio in force is no change.
    EXPECT_EQ(undoDepth(), 1);

    // Emptied so that the check below sees only what the undo sends.
    sent->controlUpdates.clear();
    state.session().undoHistory().performUndo();
    EXPECT_NE(state.session().canvas().aspectRatio, u"4/3"_s);
    EXPECT_TRUE(sent->controlUpdates.empty()) << "a ratio undo sends no control record";
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

// The resolution popover's two operations: a custom size and the way back to automatic
// resolution, each one undoable step that marks the document.
TEST_F(EditorSidebarTest, aCustomResolutionAndTheWayBackAreOneUndoableStepEach)
{
    // Held as the interface the popover uses, so the test reaches the two operations the way the
    // popover does.
    RenderResolutionRequests &requests = sidebar->ratioTypography();
    requests.applyCustomRenderResolution(800, 600, false);
    // The last value is the ratio that was in force before. It is kept inside the custom
    // resolution so that the way back to automatic can restore it, as the 16/9 further down shows.
    EXPECT_EQ(state.session().canvas().renderResolution,
              SarnRenderResolution(SarnRenderResolution::Mode::Custom, 800, 600, false, u"16/9"_s));
    // Taken from the size as given, without reducing it to 4/3.
    EXPECT_EQ(state.session().canvas().aspectRatio, u"800/600"_s);
    // Known at once from the chosen size, without waiting for the renderer to measure the page.
    EXPECT_EQ(state.session().canvas().measuredRenderSize, (SarnRenderSize{800, 600}));
    EXPECT_TRUE(state.ratioTransition().isAspectRatioTransitioning());
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    // The same size again changes nothing.
    requests.applyCustomRenderResolution(800, 600, false);
    EXPECT_EQ(undoDepth(), 1);

    requests.applyAutoRenderResolution();
    EXPECT_EQ(state.session().canvas().renderResolution.mode, SarnRenderResolution::Mode::Auto);
    EXPECT_EQ(state.session().canvas().aspectRatio, u"16/9"_s);
    // The 800 x 600 no longer holds in automatic mode, so the measurement is dropped and not left
    // behind.
    EXPECT_EQ(state.session().canvas().measuredRenderSize, std::nullopt);
    EXPECT_EQ(undoDepth(), 2);

    // The first undo takes back the return to automatic and finds the custom size again; the
    // second takes back the custom size itself.
    state.session().undoHistory().performUndo();
    EXPECT_EQ(state.session().canvas().renderResolution.customOutputSize(),
              (SarnRenderSize{800, 600}));
    state.session().undoHistory().performUndo();
    EXPECT_EQ(state.session().canvas().renderResolution.mode, SarnRenderResolution::Mode::Auto);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(EditorSidebarTest, aTypographyChoiceCommitsOnceAndUndoes)
{
    const SarnTypographyState before = state.runtime().typographyState();
    sidebar->ratioTypography().selectTypographyFamily(u"Georgia"_s);
    // If the document had used Georgia from the start, the choice would be no change and the rest
    // would prove nothing.
    ASSERT_NE(state.runtime().typographyState(), before);
    EXPECT_EQ(state.runtime().typographyState().family, u"Georgia"_s);
    // Exactly one update, carrying the resulting state as a whole.
    EXPECT_EQ(sent->typographyUpdates,
              std::vector{SarnTypographyUpdate(state.runtime().typographyState())});
    EXPECT_EQ(undoDepth(), 1);

    // The same family again is no change at all.
    sidebar->ratioTypography().selectTypographyFamily(u"Georgia"_s);
    EXPECT_EQ(sent->typographyUpdates.size(), 1u);
    EXPECT_EQ(undoDepth(), 1);

    state.session().undoHistory().performUndo();
    EXPECT_EQ(state.runtime().typographyState(), before);
}

// Georgia is a family of the basic set that this machine's fonts may lack: turning Local Fonts on
// then takes an installed family, and turning Basic Fonts on again finds Georgia.
TEST_F(EditorSidebarTest, theFontSwitchesFindTheChosenFamilyAgainOnTheWayBack)
{
    SidebarRatioTypography &typography = sidebar->ratioTypography();
    typography.selectTypographyFamily(u"Georgia"_s);
    typography.loadLocalFonts();
    // The installed fonts are read in the background. The wait ends as soon as loading is over and
    // gives up after 60 seconds, a generous limit for a machine with many fonts.
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !state.runtime().isLoadingTypographyFonts(); }, 60000));
    const SarnTypographyState local = state.runtime().typographyState();
    // With Georgia installed, Local Fonts would keep the family and there would be no way back to
    // test; without local fonts there is no switch at all.
    if (!local.usesLocalFonts() || local.family == u"Georgia"_s)
        GTEST_SKIP() << "needs installed fonts without Georgia";

    typography.activateBasicFonts();
    EXPECT_EQ(state.runtime().typographyState().family, u"Georgia"_s);
    EXPECT_EQ(state.runtime().typographyState().source, u"default"_s);

    // The installed family chosen under Local Fonts comes back the same way.
    const QString installed = state.runtime().typographyFontInventory().families.last();
    typography.loadLocalFonts();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !state.runtime().isLoadingTypographyFonts(); }, 60000));
    typography.selectTypographyFamily(installed);
    typography.activateBasicFonts();
    // After a family was chosen by hand under Local Fonts, Basic Fonts give Arial and no longer
    // the Georgia of the first round.
    EXPECT_EQ(state.runtime().typographyState().family, u"Arial"_s);
    typography.loadLocalFonts();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !state.runtime().isLoadingTypographyFonts(); }, 60000));
    EXPECT_EQ(state.runtime().typographyState().family, installed);
    EXPECT_EQ(state.runtime().typographyState().source, u"local"_s);
}

// A document's own face of a family the basic set lacks (and this machine, so that Local Fonts
// take another): switching Local Fonts off again gives that face back, not Arial, and the
// document is as clean as it was.
TEST_F(EditorSidebarTest, localFontsOffAgainGiveTheDocumentsOwnFaceBack)
{
    // The bold face has the key 700 while its weight is set to 760, so going back to the face
    // alone would lose the weight. That is why the axes are compared below as well as the face.
    openDocument(writeFile(u"poster.sarn"_s, R"({"title": "Poster", "code": "<p>x</p>",
        "typographyUi": {"enabled": true, "required": true, "fontSelectable": true,
            "family": "Sarn Test Sans", "source": "default", "fallbackFamily": "sans-serif",
            "faces": [{"key": "400", "label": "Regular"}, {"key": "700", "label": "Bold"}],
            "faceKey": "700", "faceLabel": "Bold", "fontWeight": "760",
            "axes": [{"tag": "wght", "label": "Weight", "min": 100, "max": 900,
                      "defaultValue": 400, "step": 1, "value": 760}]}})"));
    const SarnTypographyState own = state.runtime().typographyState();
    // The document's own family has to survive the opening, although it is not in the basic set;
    // otherwise there would be nothing to give back.
    ASSERT_EQ(own.family, u"Sarn Test Sans"_s);
    ASSERT_FALSE(state.runtime().isDocumentDirty());
    SidebarRatioTypography &typography = sidebar->ratioTypography();
    typography.loadLocalFonts();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !state.runtime().isLoadingTypographyFonts(); }, 60000));
    if (!state.runtime().typographyState().usesLocalFonts())
        GTEST_SKIP() << "needs installed fonts";
    // Local Fonts must really have replaced the family, or finding it again would say nothing.
    ASSERT_NE(state.runtime().typographyState().family, own.family);

    typography.activateBasicFonts();
    const SarnTypographyState back = state.runtime().typographyState();
    EXPECT_EQ(back.family, own.family);
    EXPECT_EQ(back.source, u"default"_s);
    EXPECT_EQ(back.faceKey, u"700"_s);
    EXPECT_EQ(back.axes, own.axes);
    // What a save would write is the same as before, which is what keeps the document clean below.
    EXPECT_EQ(back.persistedState(), own.persistedState());
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

// A document applied with a local font starts without the installed fonts: choosing another
// installed family reads them first and stays with local fonts, as one undo step.
TEST_F(EditorSidebarTest, aFamilyChosenBeforeTheFontsAreReadStaysLocal)
{
    SidebarRatioTypography &typography = sidebar->ratioTypography();
    typography.loadLocalFonts();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !state.runtime().isLoadingTypographyFonts(); }, 60000));
    const QStringList installed = state.runtime().typographyFontInventory().families;
    const SarnTypographyState local = state.runtime().typographyState();
    // Two families are needed so that one different from the current family can be chosen.
    if (!local.usesLocalFonts() || installed.size() < 2)
        GTEST_SKIP() << "needs two installed font families";
    // If the current family is the first, the last one is taken, otherwise the first; with two or
    // more names that is a different family.
    const QString other = installed.first() == local.family ? installed.last() : installed.first();

    // What applying the document again leaves: its local state, no inventory.
    sarn::test::writableRuntime(state).setTypographyFontInventory(
        SarnTypographyFontInventory::empty());
    // Counted after the fonts were loaded, so a step that the first switch may have recorded stays
    // out of the comparison.
    const qsizetype depth = undoDepth();
    typography.selectTypographyFamily(other);
    // Waits for the family and not for the end of loading, because the choice takes effect only
    // once the fonts have been read.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return state.runtime().typographyState().family == other; }, 60000));
    EXPECT_EQ(state.runtime().typographyState().source, u"local"_s);
    EXPECT_FALSE(state.runtime().isLoadingTypographyFonts());
    // Reading the fonts and taking the family are one step together.
    EXPECT_EQ(undoDepth(), depth + 1);
}

TEST_F(EditorSidebarTest, aColourTextThatIsNoColourReachesNeitherTheDocumentNorTheRenderer)
{
    sidebar->refreshPanelNow();
    SidebarPanelModel &panel = *sidebar->panel();
    // One text with no hex digits, then two and four digits after the sign: three digits are
    // accepted further down, these lengths are not.
    for (const QString &text : {u"zzz"_s, u"#ff"_s, u"#ff00"_s})
        EXPECT_FALSE(panel.updateControl(u"tint"_s, text)) << text.toStdString();
    EXPECT_FALSE(panel.commitControlColor(u"tint"_s, u"zzz"_s));
    // Updates wait in a batch, so without the flush an empty list could just mean that nothing had
    // been sent yet.
    state.session().editing().flushControlUpdates();
    EXPECT_TRUE(sent->controlUpdates.empty());
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.runtime().controlValues().value(u"tint"_s),
              SarnControlValue::fromText(u"#ff0000"_s));

    // A colour typed short is stored whole, once.
    EXPECT_TRUE(panel.commitControlColor(u"tint"_s, u"#0f8"_s));
    state.session().editing().flushControlUpdates();
    // Each digit is doubled and written in capitals: #0f8 becomes #00FF88.
    EXPECT_EQ(state.runtime().controlValues().value(u"tint"_s),
              SarnControlValue::fromText(u"#00FF88"_s));
    // The refused texts before it left no step, so the accepted colour is the first.
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(EditorSidebarTest, aSliderEditFromThePanelReachesTheRendererAndMarksTheDocument)
{
    sidebar->refreshPanelNow();
    ASSERT_TRUE(sidebar->panel()->updateControl(u"speed"_s, 4.0));
    // Sends the waiting batch now; until then the recorder would have nothing to show.
    state.session().editing().flushControlUpdates();
    ASSERT_EQ(sent->controlUpdates.size(), 1u);
    // The batch names the changed control alone and not the other values of the document.
    EXPECT_EQ(sent->controlUpdates[0].entries,
              (QList<SarnControlUpdate::Entry>{{u"speed"_s, SarnControlValue::fromNumber(4)}}));
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(4));
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(EditorSidebarTest, aButtonSendsItsActionWithoutAnUndoStep)
{
    sidebar->refreshPanelNow();
    sidebar->panel()->triggerControlAction(u"burst"_s);
    // Asserted, because the next line takes the first entry.
    ASSERT_EQ(sent->controlActions.size(), 1u);
    const SarnControlActionUpdate &action = sent->controlActions[0];
    EXPECT_EQ(action.key, u"burst"_s);
    EXPECT_EQ(action.action, u"burst"_s) << "a button without an action sends its key";
    // A press changes no stored value, so there is nothing to undo and nothing to save.
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(EditorSidebarTest, thePanelWidthAndSideAreStoredAndShown)
{
    sidebar->setSidebarWidth(5000);
    sidebar->setSidebarPlacement(SarnSidebarPlacement::Trailing);
    const SidebarPanelInputs &inputs = sidebar->panel()->inputs();
    EXPECT_EQ(inputs.side, SarnSidebarPlacement::Trailing);
    // The 5000 asked for is held to the top of the range the panel itself offers. The range is
    // read from the inputs, so the test does not fix its number.
    EXPECT_LE(inputs.sidebarWidth, inputs.widthRange.upper);
    // The fake window is 1280 wide, so 900 can only have come from the editor area.
    EXPECT_EQ(inputs.containerWidth, 900) << "the editor area's width, for the placement drag";
    // The name of the file, in small letters; the title inside the document is "Grouped".
    EXPECT_EQ(inputs.documentTitle, u"grouped"_s);
}

// The header's requests reach the window; inside an exported package there is no way back.
TEST_F(EditorSidebarTest, theHeaderAsksTheWindowForTheDocumentInfoAndTheWayBack)
{
    struct Case
    {
        const char *name;
        SidebarWindowMode mode;
        QStringList requests;
    };
    const QList<Case> cases{
        {"editor", {}, {u"document info"_s, u"return to home"_s}},
        {"exported package", {true, u"Poster"_s}, {u"document info"_s}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The mode is given when the sidebar is made, so a row needs a new one; the window stays
        // and its list is emptied.
        makeSidebar(row.mode);
        window->requests.clear();
        sidebar->presentDocumentInfo();
        // Called in both modes. In the exported package the request ends in the sidebar and the
        // window hears nothing.
        sidebar->sidebarLogoReturn();
        EXPECT_EQ(window->requests, row.requests);
        EXPECT_EQ(sidebar->panel()->inputs().isStandaloneMode, row.mode.isStandaloneMode);
        EXPECT_EQ(sidebar->panel()->inputs().standaloneAppName, row.mode.standaloneAppName);
        // An exported package's layout is fixed.
        EXPECT_EQ(sidebar->canManageControls(), !row.mode.isStandaloneMode);
    }
}

// The sheet lists hidden cards too, follows every layout edit, and its edits are the sidebar's:
// one undo step each.
TEST_F(EditorSidebarTest, theManageControlsSheetShowsTheLayoutAndEditsItWithUndoSteps)
{
    // Belongs to the sidebar made in SetUp(), so the reference must not be used once makeSidebar()
    // has replaced it below.
    ManageControlsModel &sheet = *sidebar->manageControls();
    sidebar->arrangement().setSidebarCardHidden(u"group:Look"_s, true);
    ASSERT_FALSE(shownCardIDs().contains(u"group:Look"_s));

    sidebar->panel()->presentManageControls(); // the notice's and the header's way in
    ASSERT_TRUE(sheet.isPresented());
    // Asks the sheet for its cards at each call, so it can be used again after an edit.
    const auto listed = [&](const QString &id) {
        return std::any_of(sheet.cards().cbegin(), sheet.cards().cend(),
                           [&](const SarnSidebarCard &card) { return card.id == id; });
    };
    EXPECT_TRUE(listed(u"group:Look"_s)) << "the hidden card is not in the sheet";
    EXPECT_FALSE(listed(SarnSidebarCard::postEffectsCardID()));

    const qsizetype depth = undoDepth();
    sheet.setCardVisible(u"group:Look"_s, true);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_TRUE(shownCardIDs().contains(u"group:Look"_s)); // refreshes the sheet too
    const auto look =
        std::find_if(sheet.cards().cbegin(), sheet.cards().cend(),
                     [](const SarnSidebarCard &card) { return card.id == u"group:Look"_s; });
    // Asserted before the iterator is used: a missing card would make the next line read past the
    // end.
    ASSERT_NE(look, sheet.cards().cend());
    EXPECT_FALSE(look->hidden) << "the sheet does not follow the edit";

    sheet.beginCardRename(u"group:Look"_s);
    sheet.setNameDraft(u"Palette"_s);
    // The draft is only typed text; the step is recorded here and not by the two calls before.
    sheet.commitRename();
    EXPECT_EQ(undoDepth(), depth + 2);
    // The name of a group's card is stored under the group's name, unlike that of the ratio card,
    // which goes under the card's id.
    EXPECT_EQ(state.session().canvas().controlLayout.groupLabels.value(u"Look"_s), u"Palette"_s);
    sheet.resetToDefault();
    EXPECT_EQ(undoDepth(), depth + 3);
    EXPECT_TRUE(state.session().canvas().controlLayout.isEmpty());

    // Another document closes it; none at all refuses it.
    sheet.dismiss();
    // A new sidebar in exported-package mode, asked for its own sheet below.
    makeSidebar({true, u"Poster"_s});
    sidebar->presentManageControls();
    EXPECT_FALSE(sidebar->manageControls()->isPresented()) << "an exported package has none";
}

// The collapse ticks through the panel, which is made after the arrangement that asks for it.
TEST_F(EditorSidebarTest, aDoubleClickOnTheHeaderCollapsesEveryCardWithOneTick)
{
    QList<sarn::SidebarHaptic> ticks;
    QObject::connect(sidebar->panel(), &SidebarPanelModel::hapticRequested,
                     [&](sarn::SidebarHaptic pattern) { ticks.append(pattern); });
    // A card is opened first, so that the double click has something to collapse.
    sidebar->arrangement().setSidebarCardExpanded(u"group:Motion"_s, true);
    ASSERT_FALSE(state.runtime().expandedSidebarCardIDs().isEmpty());

    sidebar->panel()->headerDoubleClicked();
    EXPECT_TRUE(state.runtime().expandedSidebarCardIDs().isEmpty());
    // The list holds one tick for the whole collapse, not one for a card.
    EXPECT_EQ(ticks, QList<sarn::SidebarHaptic>{sarn::SidebarHaptic::Alignment});
}

// The sidebar's rows are one of the inputs the session's door checks: what they hand over is
// held only as the control allows, and a save writes that to the file.
TEST_F(EditorSidebarTest, theRowsStoreOnlyWhatTheControlsCanHoldAndASaveWritesIt)
{
    const QUrl url =
        writeFile(u"hostile.sarn"_s, QByteArray(sarn::test::hostileValuesDocumentText));
    openDocument(url);
    sidebar->refreshPanelNow();
    SidebarPanelModel &panel = *sidebar->panel();
    // Taken after openDocument(), since the document opened before has a session of its own and a
    // reference to it would be the wrong one.
    const EditorSession &session = state.session();
    sarn::test::checkHeldValues(session, sarn::test::hostileValues(),
                                [&](const sarn::test::HostileValue &row) {
                                    // The result is not looked at, because a value can be taken in
                                    // a changed form or refused; what counts is what the session
                                    // holds afterwards.
                                    panel.updateControl(row.key, row.sent.toVariant());
                                    sidebar->refreshPanelNow();
                                });
    // Numbers no JSON can carry, as a slider could hand them over.
    for (const double bad : {qQNaN(), qInf(), -qInf()}) {
        // Noted before the attempt, as a refusal must leave the value as it was and not put a
        // default in its place.
        const SarnControlValue before = sarn::test::heldValue(session, u"size"_s);
        EXPECT_FALSE(panel.updateControl(u"size"_s, bad));
        EXPECT_EQ(sarn::test::heldValue(session, u"size"_s), before) << bad;
    }
    // The number and colour fields, committed as typed.
    const QJsonValue refused = QJsonValue::Undefined;
    // The last column is what has to be held afterwards. A number beyond the range goes to its
    // nearer end, so 1e308 becomes 1 and -5 becomes 0.3. "3,3" is read with a decimal comma as 3.3
    // and goes to the step at 3.5.
    const QList<sarn::test::HostileValue> typed{
        {"a huge number typed", u"size"_s, u"1e308"_s, 1},
        {"a negative one", u"size"_s, u"-5"_s, 0.3},
        {"not a number typed", u"size"_s, u"nan"_s, refused},
        {"between two steps", u"count"_s, u"3,3"_s, 3.5},
        {"a colour typed short", u"tint"_s, u"#0f0"_s, u"#00FF00"_s},
        {"the end of a style sheet typed", u"tint"_s, u"red;}</style><script>"_s, refused},
    };
    sarn::test::checkHeldValues(session, typed, [&](const sarn::test::HostileValue &row) {
        // "tint" is the colour field; the other rows go through the number field.
        if (row.key == u"tint"_s)
            panel.commitControlColor(row.key, row.sent.toString());
        else
            panel.commitControlNumber(row.key, row.sent.toString());
        sidebar->refreshPanelNow();
    });
    sarn::test::checkSavedValues(session);

    ASSERT_TRUE(saveDocument(false));
    // Read back from the disk and parsed afresh, so the comparison is with what was really written
    // and not with the session's own copy.
    const QJsonObject cfg = sarn::parseJson(QString::fromUtf8(readFile(url)))[u"cfg"_s].toObject();
    for (const QString &key : sarn::test::hostileValueKeys())
        EXPECT_EQ(cfg[key].toObject()[u"value"_s], sarn::test::heldValue(session, key).jsonValue())
            << key.toStdString();
}

// A newly opened document has a session of its own: every request edits that one.
TEST_F(EditorSidebarTest, editsReachTheSessionOfTheDocumentOpenNow)
{
    sidebar->arrangement().setSidebarCardHidden(u"group:Look"_s, true);
    // The sidebar stays the same one; just the document under it changes. The text is the same
    // too, so the keys used below exist again.
    openDocument(writeFile(u"second.sarn"_s, groupedDocumentText()));
    // The hiding above is a step of the first document and must not show in the history of the
    // second.
    ASSERT_EQ(undoDepth(), 0);

    sidebar->arrangement().setControlItemHidden(u"spin"_s, true);
    sidebar->ratioTypography().selectAspectRatio(u"4:3"_s);
    EXPECT_EQ(undoDepth(), 2);
    // Gives the panel the controls of the new document before a row is edited through it.
    sidebar->refreshPanelNow();
    ASSERT_TRUE(sidebar->panel()->updateControl(u"speed"_s, 4.0));
    state.session().editing().flushControlUpdates();
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(4));
    EXPECT_EQ(undoDepth(), 3);

    // Takes back the slider, the ratio and the hidden item, in that order.
    for (int step = 0; step < 3; ++step)
        state.session().undoHistory().performUndo();
    EXPECT_FALSE(state.session().canvas().controlLayout.hiddenItems.contains(u"spin"_s));
    // Clean again after three undos: the edits left nothing in this document beyond their own
    // steps.
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

} // namespace
