/*
 * Checks the drafts behind the resolution popover, from the texts on its badges and the parsing of
 * one dimension to the editing of both fields. The fixture hands the drafts a measured size and a
 * resolution, then resets them so the fields show what is in force. Edits clean the typed text,
 * switch to custom mode and may move the other side, but ask nothing of the window. Requests go
 * out as signals, from applying a custom size or from choosing Auto over a custom resolution.
 * Spies record them, and a manual clock drives the timed limit notice.
 */
#include <editor/canvas/resolutiondrafts.h>
#include <runtime/editorclock.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Side = ResolutionDraftSide;
using Mode = SarnRenderResolution::Mode;

const SarnRenderSize kMeasured{1920, 1080};

// The stored size is 0 by 0, so numbers in the fields of an automatic resolution can only come
// from the measured size.
SarnRenderResolution automatic(bool locked = true)
{
    return SarnRenderResolution(Mode::Auto, 0, 0, locked, u"16/9"_s);
}

SarnRenderResolution custom(qint64 width, qint64 height, bool locked)
{
    return SarnRenderResolution(Mode::Custom, width, height, locked, u"16/9"_s);
}

// The popover as it opens over a resolution, with what it asks of the window recorded.
class ResolutionDraftsTest : public testing::Test
{
protected:
    // The order matters: the inputs alone leave the drafts as they are, and the reset then fills
    // the fields, mode and lock from them.
    void open(const SarnRenderResolution &resolution, SarnRenderSize size = kMeasured)
    {
        drafts.setInputs(size, resolution);
        drafts.reset();
    }

    std::pair<QString, QString> fields() const { return {drafts.widthText(), drafts.heightText()}; }

    // The members are built in this order: the drafts need the clock, and the spies need the
    // drafts. The spies are not cleared by open, so their counts run over a whole test.
    ManualEditorClock clock;
    ResolutionDrafts drafts{clock};
    QSignalSpy autoRequests{&drafts, &ResolutionDrafts::applyAutoRequested};
    QSignalSpy customRequests{&drafts, &ResolutionDrafts::applyCustomRequested};
};

} // namespace

// Sizes are written without digit grouping, 12000 included, and a negative frame rate reads as 0
// in both the pill and its accessible name.
TEST(ResolutionBadgeTexts, showTheSizeAndANeverNegativeFrameRate)
{
    EXPECT_EQ(sarn::renderSizePillText({1920, 1080}), u"1920x1080px"_s);
    EXPECT_EQ(sarn::renderSizePillText({12000, 7}), u"12000x7px"_s);
    EXPECT_EQ(sarn::renderSizeAccessibleName({1920, 1080}),
              u"Output resolution 1920 by 1080 pixels"_s);
    EXPECT_EQ(sarn::framesPerSecondPillText(60), u"60fps"_s);
    EXPECT_EQ(sarn::framesPerSecondPillText(-5), u"0fps"_s);
    EXPECT_EQ(sarn::framesPerSecondAccessibleName(-5), u"0 frames per second"_s);
    EXPECT_EQ(sarn::resolutionDraftModeWireName(ResolutionDraftMode::Custom), u"custom"_s);
    EXPECT_EQ(sarn::resolutionDraftModeWireName(ResolutionDraftMode::Auto), u"auto"_s);
}

TEST(ResolutionDraftParsing, takesOnlyPositiveBaseTenIntegersWithinTheLimit)
{
    // The fallback 77 stands for any text that is refused. 5000 is a valid number and is cut to
    // the limit of 4000, but twenty nines do not fit a 64-bit integer and are refused. Blanks are
    // not trimmed, and digits of other scripts are not taken here, unlike in the typed fields.
    const struct
    {
        QString text;
        qint64 expected;
    } cases[] = {
        {u"1280"_s, 1280},
        {u"+42"_s, 42},
        {u"0042"_s, 42},
        {u"5000"_s, 4000},
        {u""_s, 77},
        {u"0"_s, 77},
        {u"-3"_s, 77},
        {u" 12"_s, 77},
        {u"12a"_s, 77},
        {u"1.5"_s, 77},
        {u"٣"_s, 77},
        {u"+"_s, 77},
        {u"99999999999999999999"_s, 77},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::parsedResolutionDimension(row.text, 77), row.expected)
            << row.text.toStdString();
}

// Opening shows what is in force, so there is nothing to apply in either mode.
TEST_F(ResolutionDraftsTest, openWithTheResolutionsModeTheActiveSizeAndTheLock)
{
    open(automatic(false));
    EXPECT_FALSE(drafts.isCustom());
    EXPECT_EQ(fields(), std::pair(u"1920"_s, u"1080"_s));
    EXPECT_FALSE(drafts.isLocked());
    // The ratio is kept from the opening size even while the lock is off.
    EXPECT_DOUBLE_EQ(drafts.keptAspectRatio(), 1920.0 / 1080.0);
    EXPECT_FALSE(drafts.canApply());

    // A custom size is what the fields show, whatever the renderer reports.
    open(custom(800, 600, true));
    EXPECT_TRUE(drafts.isCustom());
    EXPECT_EQ(fields(), std::pair(u"800"_s, u"600"_s));
    EXPECT_TRUE(drafts.isLocked());
    // The measured size is still 1920 by 1080 here, but a custom resolution takes its place as the
    // active size.
    EXPECT_EQ(drafts.activeSize(), (SarnRenderSize{800, 600}));
    EXPECT_FALSE(drafts.canApply());
}

// Cleaning drops whatever is no digit, a minus sign included, then leading zeros, and raises 0 to
// 1. The lock is off, so the height stays at 1080 in each row.
TEST_F(ResolutionDraftsTest, typingSwitchesToCustomAndWritesTheCleanedValueBack)
{
    const struct
    {
        QString typed;
        QString shown;
    } cases[] = {
        {u"0"_s, u"1"_s},
        {u"0042"_s, u"42"_s},
        {u"12a3"_s, u"123"_s},
        {u"-7"_s, u"7"_s},
        // Digits of other scripts count for their value; other numerals are no digits.
        {u"٣٢٠"_s, u"320"_s},
        {u"½4"_s, u"4"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        // Reopening for each row brings the mode back to Auto; otherwise the check for custom mode
        // would pass on the row before.
        open(automatic(false));
        drafts.setWidthText(row.typed);
        EXPECT_TRUE(drafts.isCustom());
        EXPECT_EQ(fields(), std::pair(row.shown, u"1080"_s));
        EXPECT_FALSE(drafts.showsLimitNotice());
    }
    // Typing alone sends no request; that is left to apply.
    EXPECT_TRUE(autoRequests.isEmpty());
    EXPECT_TRUE(customRequests.isEmpty());
}

TEST_F(ResolutionDraftsTest, anEntryOverTheLimitShowsTheNoticeUntilLongAfterTheLastOne)
{
    open(automatic(false));
    // Made after opening, so that the count holds only what the entries cause.
    QSignalSpy notices(&drafts, &ResolutionDrafts::limitNoticeChanged);
    drafts.setWidthText(u"5000"_s);
    EXPECT_EQ(fields(), std::pair(u"4000"_s, u"1080"_s));
    EXPECT_TRUE(drafts.showsLimitNotice());
    EXPECT_EQ(drafts.limitSide(), Side::Width);
    EXPECT_EQ(ResolutionDrafts::limitNoticeText(), u"Maximum 4000 px"_s);

    // The notice lasts 1700 ms from the last entry over the limit. The second entry comes at 1000
    // ms, so the notice is still up at 2000 and 2699 ms and goes at 2700. Had the first entry's
    // time run on, it would have gone at 1700.
    clock.advance(1000ms);
    // Any number of digits is over the limit, not a width of 1.
    drafts.setHeightText(u"99999999999999999999999"_s);
    EXPECT_EQ(fields(), std::pair(u"4000"_s, u"4000"_s));
    EXPECT_EQ(drafts.limitSide(), Side::Height);
    clock.advance(1000ms);
    EXPECT_TRUE(drafts.showsLimitNotice());
    clock.advance(699ms);
    EXPECT_TRUE(drafts.showsLimitNotice());
    clock.advance(1ms);
    EXPECT_FALSE(drafts.showsLimitNotice());
    EXPECT_EQ(notices.count(), 2); // shown once, hidden once
}

TEST_F(ResolutionDraftsTest, anEmptiedFieldStandsForTheActiveSideAndIsRefilledByTheOtherEdit)
{
    open(automatic(false));
    // No digit is left of "abc", so the field becomes empty, yet the edit still switches to custom
    // mode. While empty, the height parses as the active 1080.
    drafts.setHeightText(u"abc"_s);
    EXPECT_TRUE(drafts.isCustom());
    EXPECT_EQ(fields(), std::pair(u"1920"_s, u""_s));
    EXPECT_EQ(drafts.parsedHeight(), 1080);

    drafts.setWidthText(u"1280"_s);
    EXPECT_EQ(fields(), std::pair(u"1280"_s, u"1080"_s));
    // Emptied again as the last edit, the height has no other edit to refill it, so apply itself
    // must put in the active 1080.
    drafts.setHeightText(u""_s);
    drafts.apply();
    ASSERT_EQ(customRequests.count(), 1);
    EXPECT_EQ(customRequests.at(0), (QVariantList{qint64(1280), qint64(1080), false}));
}

TEST_F(ResolutionDraftsTest, aLockedSideFollowsTheKeptRatioWithinTheLimitWithoutTheNotice)
{
    // The kept ratio is 16 to 9, so 1280 gives 720. A height of 3000 would need a width of 5333,
    // which is cut to 4000, and the fields then no longer match the ratio. The notice belongs to
    // typed values, not to a side that follows.
    open(automatic(true));
    drafts.setWidthText(u"1280"_s);
    EXPECT_EQ(fields(), std::pair(u"1280"_s, u"720"_s));
    drafts.setHeightText(u"3000"_s);
    EXPECT_EQ(fields(), std::pair(u"4000"_s, u"3000"_s)); // 5333 limited
    EXPECT_FALSE(drafts.showsLimitNotice());

    // A kept ratio below 0.001 counts as 0.001 when a side follows.
    open(automatic(false));
    // 1 by 4000 gives a ratio of 0.00025, which is kept as it is. Only following uses the lower
    // bound: 4000 x 0.001 is 4, where the kept ratio would give 1. Entering the same height again
    // is enough to move the width.
    drafts.setWidthText(u"1"_s);
    drafts.setHeightText(u"4000"_s);
    drafts.setLocked(true);
    EXPECT_DOUBLE_EQ(drafts.keptAspectRatio(), 0.00025);
    drafts.setHeightText(u"4000"_s);
    EXPECT_EQ(fields(), std::pair(u"4"_s, u"4000"_s));
}

// The ratio is taken at the moment the lock goes on. Later edits without the lock leave it at 4 to
// 3, until locking again reads 1000 by 500 as 2.
TEST_F(ResolutionDraftsTest, turningTheLockOnKeepsTheRatioTheFieldsReadThen)
{
    open(automatic(false));
    drafts.setWidthText(u"800"_s);
    drafts.setHeightText(u"600"_s);
    drafts.setLocked(true);
    EXPECT_DOUBLE_EQ(drafts.keptAspectRatio(), 800.0 / 600.0);

    drafts.setLocked(false);
    drafts.setWidthText(u"1000"_s);
    drafts.setHeightText(u"500"_s);
    EXPECT_DOUBLE_EQ(drafts.keptAspectRatio(), 800.0 / 600.0); // off keeps the last ratio
    drafts.setLocked(true);
    EXPECT_DOUBLE_EQ(drafts.keptAspectRatio(), 2.0);
}

// In Auto mode only a size that differs from the active one makes custom worth applying. The lock
// does not count by itself here, though it does over a custom resolution.
TEST_F(ResolutionDraftsTest, customWithTheAutomaticSizeOrALockAloneCannotBeAppliedInAutoMode)
{
    open(automatic(false));
    drafts.setCustom(true);
    EXPECT_TRUE(drafts.isCustom());
    EXPECT_FALSE(drafts.canApply());
    // Apply has to check for itself that there is something to apply, since it can be called while
    // it is not offered.
    drafts.apply(); // Return with the numbers unchanged
    drafts.setLocked(true);
    EXPECT_FALSE(drafts.canApply());
    drafts.apply();
    EXPECT_TRUE(customRequests.isEmpty());
    EXPECT_TRUE(autoRequests.isEmpty());

    // Back to Auto while the resolution is automatic applies nothing either.
    drafts.setCustom(false);
    EXPECT_TRUE(autoRequests.isEmpty());
}

TEST_F(ResolutionDraftsTest, choosingAutoOverACustomResolutionResetsTheFieldsAndAppliesOnce)
{
    open(custom(800, 600, true));
    drafts.setLocked(false);
    drafts.setWidthText(u"1024"_s);
    // Choosing Auto drops the unsaved edits: the width 1024 and the opened lock go back to 800 and
    // locked. It asks for Auto at once, without a call to apply.
    drafts.setCustom(false);
    EXPECT_FALSE(drafts.isCustom());
    EXPECT_EQ(fields(), std::pair(u"800"_s, u"600"_s));
    EXPECT_TRUE(drafts.isLocked());
    EXPECT_EQ(autoRequests.count(), 1);
    // The inputs still hold the custom resolution, as nothing has handed back an automatic one.
    // The request must not go out again all the same, neither from the mode nor from apply.
    drafts.setCustom(false);
    drafts.apply();
    EXPECT_EQ(autoRequests.count(), 1);
    EXPECT_TRUE(customRequests.isEmpty());
}

TEST_F(ResolutionDraftsTest, aChangedLockOfACustomResolutionIsAppliedWithItsSize)
{
    open(custom(800, 600, true));
    drafts.setLocked(false);
    EXPECT_TRUE(drafts.canApply());
    drafts.apply();
    ASSERT_EQ(customRequests.count(), 1);
    EXPECT_EQ(customRequests.at(0), (QVariantList{qint64(800), qint64(600), false}));

    // The window hands the applied resolution back: the drafts equal it and Apply turns off.
    drafts.setInputs(kMeasured, custom(800, 600, false));
    EXPECT_FALSE(drafts.canApply());
}

TEST_F(ResolutionDraftsTest, theActiveSizeFollowsTheRendererWhileTheDraftsStay)
{
    open(automatic(false));
    drafts.setCustom(true);
    QSignalSpy changes(&drafts, &ResolutionDrafts::draftsChanged);
    // Only the inputs change, without a reset, as when the renderer reports a new size under an
    // open popover. The signal is needed though the fields stay, because whether the drafts can be
    // applied has changed.
    drafts.setInputs({1280, 720}, automatic(false));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fields(), std::pair(u"1920"_s, u"1080"_s));
    // The unchanged drafts now differ from the size in force.
    EXPECT_TRUE(drafts.canApply());
    drafts.apply();
    ASSERT_EQ(customRequests.count(), 1);
    EXPECT_EQ(customRequests.at(0), (QVariantList{qint64(1920), qint64(1080), false}));
}

TEST_F(ResolutionDraftsTest, reopeningClearsTheNoticeAndItsTimer)
{
    open(automatic(false));
    // 4001 is the smallest entry over the limit.
    drafts.setWidthText(u"4001"_s);
    ASSERT_TRUE(drafts.showsLimitNotice());
    open(automatic(false));
    EXPECT_FALSE(drafts.showsLimitNotice());
    // A timer left running would outlive the reopening and could end a later notice too early.
    EXPECT_EQ(clock.pendingCount(), 0);
}
