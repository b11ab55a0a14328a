// The badges under the canvas: the grid badge over the stored grid preferences, and the
// resolution badge with its popover's drafts over the window's resolution operations.
#include "windowmodelsfixture.h"

#include <app/window/gridbadge.h>
#include <app/window/resolutionbadge.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/canvasediting.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's base supplies `state` and `preferences`, so a test can change the stored
// preferences directly and read them back through the badge, or go the other way round.
class GridBadgeTest : public sarn::test::WindowModelsTest
{
protected:
    // As a member of the derived class the badge is built after the base's `state` and
    // `preferences` and destroyed before them, which its initializer relies on.
    GridBadge badge{state, preferences};
};

TEST_F(GridBadgeTest, startsHiddenWithTheDefaultMarginOpacityAndOneCell)
{
    EXPECT_FALSE(badge.isVisible());
    EXPECT_EQ(badge.marginPercent(), 3);
    EXPECT_EQ(badge.opacityPercent(), 40);
    EXPECT_EQ(badge.columns(), 1);
    EXPECT_EQ(badge.rows(), 1);
    EXPECT_EQ(badge.marginText(), u"3%"_s);
    EXPECT_EQ(badge.opacityText(), u"40%"_s);
    EXPECT_EQ(badge.toolTip(), u"Grid off"_s);
    EXPECT_EQ(badge.accessibleName(), u"Grid options, grid off"_s);
    EXPECT_FALSE(badge.isPresented());
}

// One click has two meanings, picked by whether the grid is shown at that moment: hidden means
// show the grid and open the options, shown means toggle the options only.
TEST_F(GridBadgeTest, aClickOnAHiddenGridShowsItAndOpensTheOptionsNeverClosingThem)
{
    QSignalSpy grid(&badge, &GridBadge::gridChanged);
    QSignalSpy presented(&badge, &GridBadge::presentedChanged);
    badge.tap();
    EXPECT_TRUE(badge.isVisible());
    EXPECT_TRUE(badge.isPresented());
    EXPECT_TRUE(preferences.gridIsVisible());
    EXPECT_EQ(badge.toolTip(), u"Grid on"_s);
    EXPECT_EQ(badge.accessibleName(), u"Grid options, grid on"_s);
    // The first click changes both things, yet each signal is expected exactly once, so neither
    // change may be announced twice.
    EXPECT_EQ(grid.count(), 1);
    EXPECT_EQ(presented.count(), 1);

    // Over a shown grid the click toggles the options and leaves the grid alone.
    badge.tap();
    EXPECT_FALSE(badge.isPresented());
    EXPECT_TRUE(badge.isVisible());
    badge.tap();
    EXPECT_TRUE(badge.isPresented());

    // The switch hides the grid and leaves the options open; the next click shows it again.
    badge.setVisible(false);
    // Hiding the grid here leaves a state the plain toggle would get wrong: the options are open
    // over a hidden grid. The next click has to show the grid and must not close the options.
    EXPECT_TRUE(badge.isPresented());
    EXPECT_EQ(badge.toolTip(), u"Grid off"_s);
    badge.tap();
    EXPECT_TRUE(badge.isVisible());
    EXPECT_TRUE(badge.isPresented());
}

TEST_F(GridBadgeTest, everyValueChangeShowsTheGridAndStoresTheValueWithinItsRange)
{
    // Each row pairs a setter on the badge with a getter on the preferences store, so the
    // comparison proves that the limited value reached the store and not just the badge's own
    // reading. For example, an opacity of 140 is stored as 100 and a margin of -4 as 0.
    const struct
    {
        const char *name;
        void (GridBadge::*set)(double);
        double value;
        double stored;
        double (SarnPreferencesStore::*read)() const;
    } percents[] = {
        {"opacityInItsRange", &GridBadge::setOpacityPercent, 55, 55,
         &SarnPreferencesStore::gridOpacityPercent},
        {"opacityOverItsRange", &GridBadge::setOpacityPercent, 140, 100,
         &SarnPreferencesStore::gridOpacityPercent},
        {"marginUnderItsRange", &GridBadge::setMarginPercent, -4, 0,
         &SarnPreferencesStore::gridMarginPercent},
        {"marginOverItsRange", &GridBadge::setMarginPercent, 60, 45,
         &SarnPreferencesStore::gridMarginPercent},
    };
    for (const auto &row : percents) {
        SCOPED_TRACE(row.name);
        // Hidden again before each row, since the row before left the grid shown and the
        // visibility check would then prove nothing about this setter.
        preferences.setGridIsVisible(false);
        (badge.*row.set)(row.value);
        EXPECT_TRUE(badge.isVisible());
        EXPECT_EQ((preferences.*row.read)(), row.stored);
    }

    // The counts need a table of their own because their setters take int and their getters return
    // qint64, which are different member pointer types from the percentages.
    const struct
    {
        const char *name;
        void (GridBadge::*set)(int);
        int value;
        qint64 stored;
        qint64 (SarnPreferencesStore::*read)() const;
    } counts[] = {
        {"columnsInTheirRange", &GridBadge::setColumns, 6, 6, &SarnPreferencesStore::gridColumns},
        {"columnsStopAt24", &GridBadge::setColumns, 25, 24, &SarnPreferencesStore::gridColumns},
        {"rowsStopAt1", &GridBadge::setRows, 0, 1, &SarnPreferencesStore::gridRows},
    };
    for (const auto &row : counts) {
        SCOPED_TRACE(row.name);
        preferences.setGridIsVisible(false);
        (badge.*row.set)(row.value);
        EXPECT_TRUE(badge.isVisible());
        EXPECT_EQ((preferences.*row.read)(), row.stored);
    }
}

// Limits are applied when the badge reads, without writing back: a stored margin of 60 shows as
// 45, 0 columns as 1 and 30 rows as 24, while the store still holds 60 and 0.
TEST_F(GridBadgeTest, aStoredValueOutOfRangeShowsAtItsLimitAndStaysUntilMoved)
{
    preferences.setGridMarginPercent(60);
    preferences.setGridColumns(0);
    preferences.setGridRows(30);
    EXPECT_EQ(badge.marginPercent(), 45);
    EXPECT_EQ(badge.marginText(), u"45%"_s);
    EXPECT_EQ(badge.columns(), 1);
    EXPECT_EQ(badge.rows(), 24);
    EXPECT_EQ(preferences.gridMarginPercent(), 60);
    EXPECT_EQ(preferences.gridColumns(), 0);

    // Halves round up in the text. 2.5 and 44.5 tell this apart from rounding to the even
    // neighbour, which would give 2% and 44%.
    preferences.setGridMarginPercent(2.5);
    EXPECT_EQ(badge.marginText(), u"3%"_s);
    preferences.setGridMarginPercent(44.5);
    EXPECT_EQ(badge.marginText(), u"45%"_s);
}

TEST_F(GridBadgeTest, theGridIsNoPartOfTheDocument)
{
    // A document is open so that the undo stack and the dirty flag describe a real document while
    // six grid changes run over it.
    openDocument();
    badge.tap();
    badge.setMarginPercent(10);
    badge.setOpacityPercent(80);
    badge.setColumns(3);
    badge.setRows(2);
    badge.setVisible(false);
    EXPECT_TRUE(state.undoModel().undoStack().isEmpty());
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(GridBadgeTest, theMenuCommandOpensTheOptionsInPlaceOfTheResolutionPopover)
{
    // Both badges share the one `badgePopover()` of the state, which holds a single `Shown` value,
    // so opening one popover replaces the other without a separate close.
    state.badgePopover().show(CanvasBadgePopover::Shown::Resolution);
    badge.present();
    EXPECT_TRUE(badge.isPresented());
    EXPECT_EQ(state.badgePopover().shown(), CanvasBadgePopover::Shown::GridOptions);
    // Opening the options does not show the grid by itself.
    EXPECT_FALSE(badge.isVisible());
}

// The window's resolution operations, as the badge calls them.
class RecordingResolutionRequests : public RenderResolutionRequests
{
public:
    void applyAutoRenderResolution() override { calls.append(u"auto"_s); }
    void applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked) override
    {
        // The last number is the aspect lock, 1 or 0, so an unlocked 800 by 600 request reads
        // "custom 800x600 0".
        calls.append(u"custom %1x%2 %3"_s.arg(width).arg(height).arg(aspectLocked ? 1 : 0));
    }

    QStringList calls;
};

class ResolutionBadgeTest : public sarn::test::WindowModelsTest
{
protected:
    // The badge already exists when this runs, because members are built before `SetUp`, so it
    // meets the document as one opened after its own construction.
    void SetUp() override { openDocument(); }

    // The clock and the request recorder stay above the badge: members are built in declaration
    // order and the badge's initializer uses both.
    ManualEditorClock clock;
    RecordingResolutionRequests requests;
    ResolutionBadge badge{state, settings, requests, clock};
};

TEST_F(ResolutionBadgeTest, showsNothingUntilASizeIsKnownThenTheSizeAndTheFrameRate)
{
    EXPECT_FALSE(badge.hasSize());
    EXPECT_EQ(badge.sizeText(), QString());
    // With no size known, neither the click nor the menu command may open the popover.
    badge.tap();
    badge.present();
    EXPECT_FALSE(badge.isPresented());

    QSignalSpy changes(&badge, &ResolutionBadge::badgeChanged);
    sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{1920, 1080});
    sarn::test::setMeasuredRenderFramesPerSecond(state.session(), 30);
    // One change for the size and one for the frame rate.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(badge.hasSize());
    EXPECT_EQ(badge.sizeText(), u"1920x1080px"_s);
    EXPECT_EQ(badge.sizeAccessibleName(), u"Output resolution 1920 by 1080 pixels"_s);
    EXPECT_EQ(badge.framesPerSecondText(), u"30fps"_s);
    EXPECT_EQ(badge.framesPerSecondAccessibleName(), u"30 frames per second"_s);
    EXPECT_EQ(ResolutionBadge::toolTip(), u"Output resolution"_s);

    // A custom size shows whatever the renderer reports.
    sarn::test::setRenderResolution(
        state.session(), SarnRenderResolution(SarnRenderResolution::Mode::Custom, 800, 600, true));
    // The measured size is still 1920x1080 here, so this shows the custom size taking precedence.
    EXPECT_EQ(badge.sizeText(), u"800x600px"_s);
}

TEST_F(ResolutionBadgeTest, eachOpeningTakesFreshDraftsAndTheMenuClosesTheGridOptions)
{
    sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{1920, 1080});
    state.badgePopover().show(CanvasBadgePopover::Shown::GridOptions);
    badge.present();
    EXPECT_TRUE(badge.isPresented());
    EXPECT_EQ(state.badgePopover().shown(), CanvasBadgePopover::Shown::Resolution);
    // This reference is kept across closing and reopening, so the badge has to refill the same
    // drafts object and not replace it.
    ResolutionDrafts &drafts = *badge.drafts();
    EXPECT_EQ(drafts.widthText(), u"1920"_s);

    // This edit is never applied. Reopening must drop the 640 and take the size measured by then,
    // 1280x720.
    drafts.setWidthText(u"640"_s);
    badge.tap();
    EXPECT_FALSE(badge.isPresented());
    // The renderer reports another size while the popover is closed.
    sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{1280, 720});
    badge.tap();
    EXPECT_TRUE(badge.isPresented());
    EXPECT_FALSE(drafts.isCustom());
    EXPECT_EQ(drafts.widthText(), u"1280"_s);
    EXPECT_EQ(drafts.heightText(), u"720"_s);
}

TEST_F(ResolutionBadgeTest, theDraftsReachTheWindowOnlyThroughItsTwoOperations)
{
    sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{1920, 1080});
    badge.tap();
    ResolutionDrafts &drafts = *badge.drafts();
    // The lock comes off first because 800x600 does not have the 16:9 shape of the measured size,
    // and both typed numbers must survive.
    drafts.setLocked(false);
    drafts.setWidthText(u"800"_s);
    drafts.setHeightText(u"600"_s);
    EXPECT_TRUE(requests.calls.isEmpty());
    drafts.apply();
    EXPECT_EQ(requests.calls, QStringList{u"custom 800x600 0"_s});

    // The window applies it: the drafts now equal the resolution and Apply turns off.
    sarn::test::setRenderResolution(
        state.session(), SarnRenderResolution(SarnRenderResolution::Mode::Custom, 800, 600, false));
    // The recorder changes nothing in the session, so the test plays the window's part and sets
    // the resolution and the measured size itself.
    sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{800, 600});
    EXPECT_FALSE(drafts.canApply());
    // Going back to automatic is requested at once, without `apply()`, while the custom size above
    // waited for it.
    drafts.setCustom(false);
    EXPECT_EQ(requests.calls, (QStringList{u"custom 800x600 0"_s, u"auto"_s}));

    // Until the renderer reports the automatic size the badge has none; the popover stays open.
    sarn::test::setRenderResolution(
        state.session(), SarnRenderResolution(SarnRenderResolution::Mode::Auto, 800, 600, false));
    sarn::test::setMeasuredRenderSize(state.session(), std::nullopt);
    EXPECT_FALSE(badge.hasSize());
    // A missing size stops the popover from opening, as the first test shows, but does not close
    // one that is already open.
    EXPECT_TRUE(badge.isPresented());
}

} // namespace
