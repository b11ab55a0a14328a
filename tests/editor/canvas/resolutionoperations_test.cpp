/*
 * Checks the operations that move the canvas between aspect ratios, automatic and custom
 * resolutions, and measured render sizes. They take a state by value or reference and return the
 * next one, mostly with a flag that tells whether anything changed, so the tests chain them by
 * passing each result on. The selected ratio is kept as text, and the preview is the number read
 * from it or, failing that, the document's. A custom size replaces the selected ratio but
 * remembers the earlier one, which returning to Auto restores. The last test drives the timed
 * transition flag with a manual clock.
 */
#include <editor/canvas/resolutionoperations.h>
#include <runtime/editorclock.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The text and the number disagree, 4/3 being 1.333, so a preview of 1.5 can only have come from
// the number.
const SarnDocumentRatio kDocument{u"4/3"_s, 1.5};

// The resolution carries 800 by 600 although it is automatic, which lets tests see that the stored
// custom size survives. The preview is empty when the ratio has no value, and no measured size is
// set.
SarnCanvasRatioState autoState(const QString &ratio)
{
    SarnCanvasRatioState state;
    state.selectedAspectRatio = ratio;
    state.previewAspectRatio = sarn::aspectRatioValue(ratio);
    state.selectedRenderResolution =
        SarnRenderResolution(SarnRenderResolution::Mode::Auto, 800, 600, false, ratio);
    return state;
}

struct RatioValueCase
{
    const char *name;
    QString text;
    std::optional<double> expected;
};

// GoogleTest finds this by the type's namespace and prints the row's name in place of its raw
// bytes.
void PrintTo(const RatioValueCase &row, std::ostream *out)
{
    *out << row.name;
}

class AspectRatioValue : public testing::TestWithParam<RatioValueCase>
{};

TEST_P(AspectRatioValue, readsTwoPositiveNumbersOnly)
{
    const auto value = sarn::aspectRatioValue(GetParam().text);
    // Stops here on a mismatch, since the value and the expectation are both dereferenced below.
    ASSERT_EQ(value.has_value(), GetParam().expected.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *GetParam().expected);
    }
}

// A colon counts as a slash, and blanks are taken off the ends of the whole text, not around the
// slash: "16 / 9" has no value. Empty pieces and words are dropped before counting, so "16/x/9" is
// 16 to 9, but exactly two positive numbers must remain. The named "A3" gives width over height of
// the upright sheet, 297 to 420.
INSTANTIATE_TEST_SUITE_P(
    Texts, AspectRatioValue,
    testing::Values(RatioValueCase{"slash", u"16/9"_s, 16.0 / 9.0},
                    RatioValueCase{"colonWithBlanksAround", u" 16:9 \n"_s, 16.0 / 9.0},
                    RatioValueCase{"namedKey", u"A3"_s, 297.0 / 420.0},
                    RatioValueCase{"free", u"free"_s, std::nullopt},
                    RatioValueCase{"empty", u""_s, std::nullopt},
                    RatioValueCase{"zeroWidth", u"0/5"_s, std::nullopt},
                    RatioValueCase{"loneNumber", u"16"_s, std::nullopt},
                    RatioValueCase{"threeNumbers", u"1/2/3"_s, std::nullopt},
                    RatioValueCase{"wordBetweenIsDropped", u"16/x/9"_s, 16.0 / 9.0},
                    RatioValueCase{"emptyPiecesAreDropped", u"/16//9/"_s, 16.0 / 9.0},
                    RatioValueCase{"blanksAroundSlash", u"16 / 9"_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// The expected ratio and preview are read only in rows that change something; the others leave
// them empty.
struct SelectCase
{
    const char *name;
    SarnCanvasRatioState current;
    QString value;
    bool changed;
    std::optional<QString> selected;
    std::optional<double> preview;
};

void PrintTo(const SelectCase &row, std::ostream *out)
{
    *out << row.name;
}

class SelectAspectRatio : public testing::TestWithParam<SelectCase>
{};

TEST_P(SelectAspectRatio, selectsTheNormalisedRatioInAutomaticMode)
{
    const SelectCase &row = GetParam();
    const SarnCanvasRatioChange change = sarn::selectAspectRatio(row.value, kDocument, row.current);

    EXPECT_EQ(change.changed, row.changed);
    if (!row.changed) {
        // With nothing changed, the whole state must come back equal, not just its ratio. The
        // return also keeps the empty expected ratio from being dereferenced below.
        EXPECT_EQ(change.state, row.current);
        return;
    }
    EXPECT_EQ(change.state.selectedAspectRatio, row.selected);
    EXPECT_EQ(change.state.previewAspectRatio, row.preview);
    const SarnRenderResolution &resolution = change.state.selectedRenderResolution;
    EXPECT_EQ(resolution.mode, SarnRenderResolution::Mode::Auto);
    // The remembered ratio follows the selection, so a later custom size has the newest one to
    // come back to.
    EXPECT_EQ(resolution.previousRatio, *row.selected);
    // The last custom size and lock are kept for the next time.
    EXPECT_EQ(resolution.width, row.current.selectedRenderResolution.width);
    EXPECT_EQ(resolution.height, row.current.selectedRenderResolution.height);
    EXPECT_EQ(resolution.aspectLocked, row.current.selectedRenderResolution.aspectLocked);
    EXPECT_EQ(change.state.measuredRenderSize, row.current.measuredRenderSize);
}

// The state after a custom size of 1920 by 1080 was applied over 16/9: the selected text is the
// unreduced size, while the resolution remembers the ratio before it.
SarnCanvasRatioState customState()
{
    SarnCanvasRatioState state = autoState(u"16/9"_s);
    state.selectedRenderResolution =
        state.selectedRenderResolution.custom(1920, 1080, true, u"16/9"_s);
    state.selectedAspectRatio = u"1920/1080"_s;
    state.measuredRenderSize = SarnRenderSize{1920, 1080};
    return state;
}

// Selections are compared in normal form, so " 16:9 " equals the selected 16/9. "16 / 9" keeps its
// inner blanks, which makes it a different text without a value, and its preview is the document's
// 1.5. Empty text means free and has no preview at all, not even the document's. In the last row
// 16/9 has the same value as 1920/1080, but choosing it still changes the state, because the mode
// goes back to Auto.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectAspectRatio,
    testing::Values(
        SelectCase{"sameRatioChangesNothing", autoState(u"16/9"_s), u"16/9"_s, false, {}, {}},
        SelectCase{"colonFormIsTheSameSelection", autoState(u"16/9"_s), u" 16:9 "_s, false, {}, {}},
        SelectCase{"otherRatio", autoState(u"16/9"_s), u"4:3"_s, true, u"4/3"_s, 4.0 / 3.0},
        SelectCase{"blanksAroundSlashTakeTheDocumentRatio", autoState(u"16/9"_s), u"16 / 9"_s, true,
                   u"16 / 9"_s, 1.5},
        SelectCase{"freeHasNoPreview", autoState(u"16/9"_s), u""_s, true, u"free"_s, std::nullopt},
        SelectCase{"unreadableTextKeepsItsNormalForm", autoState(u"16/9"_s), u" Banana "_s, true,
                   u"banana"_s, 1.5},
        SelectCase{"customResolutionGoesBackToAuto", customState(), u"16/9"_s, true, u"16/9"_s,
                   16.0 / 9.0}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(RenderResolution, customSizeSetsUnreducedRatioPreviewAndMeasuredSizeAtOnce)
{
    // Starts from 4/3 so that the remembered ratio cannot be mistaken for the new one, which stays
    // 1920/1080 and is not shortened to 16/9.
    const SarnCanvasRatioChange change =
        sarn::applyCustomRenderResolution(1920, 1080, true, kDocument, autoState(u"4/3"_s));

    ASSERT_TRUE(change.changed);
    EXPECT_EQ(change.state.selectedAspectRatio, u"1920/1080"_s);
    // A missing preview becomes 0 here and fails the comparison, with no empty optional
    // dereferenced.
    EXPECT_DOUBLE_EQ(change.state.previewAspectRatio.value_or(0), 1920.0 / 1080.0);
    EXPECT_EQ(change.state.measuredRenderSize, (SarnRenderSize{1920, 1080}));
    EXPECT_EQ(change.state.selectedRenderResolution.previousRatio, u"4/3"_s);

    // The renderer's view size does not replace a custom output size; its frame rate is kept.
    const SarnCanvasRatioState reported =
        sarn::handleRenderMetrics({SarnRenderSize{640, 480}, 60}, change.state);
    EXPECT_EQ(reported.measuredRenderSize, (SarnRenderSize{1920, 1080}));
    EXPECT_EQ(reported.measuredRenderFramesPerSecond, 60);

    // The same custom size again changes nothing.
    EXPECT_FALSE(
        sarn::applyCustomRenderResolution(1920, 1080, true, kDocument, change.state).changed);
}

TEST(RenderResolution, returningToAutoRestoresTheRatioSelectedBeforeTheFirstCustomSize)
{
    SarnCanvasRatioState state = autoState(u"4/3"_s);
    state.measuredRenderSize = SarnRenderSize{800, 600};
    // Each custom size also becomes the selected ratio, so the second round starts from 1920/1080.
    // Remembering the selection again at that point would lose the 4/3 that has to come back.
    for (const auto &[width, height] : {std::pair{1920, 1080}, {1000, 1000}, {300, 900}}) {
        const SarnCanvasRatioChange change =
            sarn::applyCustomRenderResolution(width, height, false, kDocument, state);
        ASSERT_TRUE(change.changed);
        state = change.state;
    }

    const SarnCanvasRatioChange change = sarn::applyAutoRenderResolution(kDocument, state);
    ASSERT_TRUE(change.changed);
    EXPECT_EQ(change.state.selectedAspectRatio, u"4/3"_s);
    EXPECT_DOUBLE_EQ(change.state.previewAspectRatio.value_or(0), 4.0 / 3.0);
    EXPECT_EQ(change.state.selectedRenderResolution.mode, SarnRenderResolution::Mode::Auto);
    // Auto keeps the last custom size, 300 by 900, for the next switch to custom.
    EXPECT_EQ(change.state.selectedRenderResolution.width, 300);
    // Until the renderer reports the view's size, none is known.
    EXPECT_EQ(change.state.measuredRenderSize, std::nullopt);

    // Already automatic, a second return has nothing to do and must report no change.
    EXPECT_FALSE(sarn::applyAutoRenderResolution(kDocument, change.state).changed);
}

TEST(RenderResolution, customSizeWithoutSelectedRatioRemembersTheDocumentRatio)
{
    // A state without any selected ratio leaves nothing to remember, so the document's text is
    // taken in its normal form, 21/9.
    SarnCanvasRatioState state;
    const SarnCanvasRatioChange change =
        sarn::applyCustomRenderResolution(500, 500, true, {u" 21:9 "_s, 2.0}, state);
    EXPECT_EQ(change.state.selectedRenderResolution.previousRatio, u"21/9"_s);

    const SarnCanvasRatioChange back =
        sarn::applyAutoRenderResolution({u" 21:9 "_s, 2.0}, change.state);
    EXPECT_EQ(back.state.selectedAspectRatio, u"21/9"_s);
    // The preview is read from the restored text, 21 / 9 or about 2.333; the document's 2.0 would
    // be used only for a text without a value.
    EXPECT_DOUBLE_EQ(back.state.previewAspectRatio.value_or(0), 21.0 / 9.0);
}

// In Auto mode the renderer's size is taken as reported, and a frame rate of -3 is raised to 0.
TEST(RenderMetrics, storesSizeInAutoModeAndFrameRatesNeverBelowZero)
{
    SarnCanvasRatioState state = autoState(u"16/9"_s);
    state.measuredRenderSize = SarnRenderSize{800, 450};
    state.measuredRenderFramesPerSecond = 30;

    SarnCanvasRatioState next = sarn::handleRenderMetrics({SarnRenderSize{1280, 720}, -3}, state);
    EXPECT_EQ(next.measuredRenderSize, (SarnRenderSize{1280, 720}));
    EXPECT_EQ(next.measuredRenderFramesPerSecond, 0);

    // The two missing values are treated differently: no size clears the measured one, while no
    // frame rate keeps the last. It starts again from the first state, hence 30 and not 0.
    next = sarn::handleRenderMetrics({std::nullopt, std::nullopt}, state);
    EXPECT_EQ(next.measuredRenderSize, std::nullopt);
    EXPECT_EQ(next.measuredRenderFramesPerSecond, 30);
}

TEST(AspectRatioTransition, staysOnUntilTheWindowAfterTheLastChangeEndsThenFallsOnce)
{
    ManualEditorClock clock;
    AspectRatioTransition transition(clock);
    QSignalSpy changes(&transition, &AspectRatioTransition::isAspectRatioTransitioningChanged);

    transition.start();
    EXPECT_TRUE(transition.isAspectRatioTransitioning());
    clock.advance(200ms);
    // The second start must replace the first one's end and not add another. The flag is already
    // on, so no signal is sent for it.
    transition.start();
    clock.advance(340ms); // 0.54 s: past the first window, inside the second
    EXPECT_TRUE(transition.isAspectRatioTransitioning());
    EXPECT_EQ(changes.count(), 1);

    // Together with the check at 0.54 s, this places the end of the window more than 340 and at
    // most 360 ms after the last start.
    clock.advance(20ms); // 0.56 s: 0.36 s after the second change
    EXPECT_FALSE(transition.isAspectRatioTransitioning());
    EXPECT_FALSE(transition.hasPendingEnd());
    EXPECT_EQ(changes.count(), 2);
    // No timer of the first start may be left either, or it would fire later with the transition
    // already over.
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
