/*
 * Checks the arithmetic and state rules behind the canvas: fitting a ratio into a container,
 * laying the page out at one size and scaling it to another, choosing the page layer and the
 * loading surface, and turning renderer events into popover state. The geometry tests feed tables
 * of inputs straight to the functions and compare the results with worked numbers, with no window
 * involved. The overlay tests start from one busy presentation, pass it an event and compare the
 * whole result with a copy edited by hand. That comparison also catches changes an event should
 * not make.
 */
#include <app/window/canvasgeometry.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using AnchorRect = SarnOverlayUIRuntimeEvent::AnchorRect;
using ContextTarget = SarnOverlayUIRuntimeEvent::ContextTarget;

// The tolerance of 0.05 lets the tables state repeating decimals to one place, such as 711.1 for
// 400 * 16 / 9.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.05);
    EXPECT_NEAR(actual.y(), expected.y(), 0.05);
    EXPECT_NEAR(actual.width(), expected.width(), 0.05);
    EXPECT_NEAR(actual.height(), expected.height(), 0.05);
}

// The insets come off the container first, the largest rectangle of the ratio is fitted into what
// is left, and that rectangle is centred there. In the first row a height of 400 gives a width of
// 711.1, and (1000 - 711.1) / 2 puts it at x 144.4.
TEST(FittedCanvasRect, fitsTheRatioInsideTheInsetsAndCentresIt)
{
    const struct
    {
        const char *name;
        // The values are the selected ratio text, the document's ratio text, the preview ratio and
        // the document's ratio as a number. The selected text, or else the document's, decides
        // whether the canvas is free; case is ignored and blank text counts as free. Otherwise the
        // preview ratio is used if there is one, else the document's number. A preview ratio of 0
        // does not fall back to that number: the canvas fills the area.
        SarnCanvasAspectSource aspect;
        double width;
        double height;
        // The order is top, bottom, left, right. With {10, 20, 30, 40} in 400x1000 the free area
        // is 330x970. A ratio of 0.5 makes the canvas 330x660, and y is 10 + (970 - 660) / 2 =
        // 165.
        SarnViewerContentInsets insets;
        // Where the insets leave no room, as with 80 on each side of a 100x100 container, a 1x1
        // rectangle at the top left inset is expected and the ratio no longer matters.
        QRectF rect;
    } cases[] = {
        {"wideRatioIsLimitedByTheHeight",
         {std::nullopt, u"16/9"_s, std::nullopt, 16.0 / 9.0},
         1000,
         400,
         {},
         {144.4, 0, 711.1, 400}},
        {"tallRatioIsLimitedByTheWidth",
         {std::nullopt, u"1/2"_s, std::nullopt, 0.5},
         400,
         1000,
         {10, 20, 30, 40},
         {30, 165, 330, 660}},
        {"documentFreeRatioFillsWhateverThePreviewRatio",
         {std::nullopt, u"free"_s, 1.5, 1.5},
         1000,
         400,
         {12, 16, 288, 16},
         {288, 12, 696, 372}},
        {"emptyRatioTextIsFree",
         {std::nullopt, u"  "_s, std::nullopt, 2},
         300,
         200,
         {},
         {0, 0, 300, 200}},
        {"selectedFreeOverridesTheDocumentRatio",
         {u"FREE"_s, u"16/9"_s, 16.0 / 9.0, 16.0 / 9.0},
         300,
         200,
         {},
         {0, 0, 300, 200}},
        {"selectedRatioOverridesADocumentFreeRatio",
         {u"2:1"_s, u"free"_s, std::nullopt, 2},
         300,
         300,
         {},
         {0, 75, 300, 150}},
        {"previewRatioWinsOverTheDocumentsNumber",
         {std::nullopt, u"16/9"_s, 1.0, 16.0 / 9.0},
         300,
         200,
         {},
         {50, 0, 200, 200}},
        {"zeroRatioIsNoRatio",
         {std::nullopt, u"16/9"_s, 0.0, 16.0 / 9.0},
         300,
         200,
         {},
         {0, 0, 300, 200}},
        {"negativeRatioIsNoRatio",
         {std::nullopt, u"16/9"_s, std::nullopt, -2},
         300,
         200,
         {},
         {0, 0, 300, 200}},
        {"insetsLargerThanTheContainerGiveOnePoint",
         {std::nullopt, u"16/9"_s, std::nullopt, 2},
         100,
         100,
         {80, 80, 80, 80},
         {80, 80, 1, 1}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        expectRect(sarn::fittedCanvasRect(row.aspect, row.width, row.height, row.insets), row.rect);
    }
}

// Two sizes are in play. The fitted size is what the canvas takes up on screen, and the render
// size is what the page is laid out at before it is scaled down or up to fit.
TEST(CanvasFrame, laysThePageOutAtTheRenderSizeAndScalesItIntoTheFittedSize)
{
    const SarnRenderResolution custom(SarnRenderResolution::Mode::Custom, 3840, 2160, true);
    const SarnCanvasFrame frame =
        SarnCanvasFrame::editorCanvas({900, 450}, 16.0 / 9.0, custom, false);

    // A height of 450 at 16:9 gives a width of 800, which leaves 50 on either side of the 900 wide
    // container.
    EXPECT_EQ(frame.fittedSize, (SarnViewerSize{800, 450}));
    EXPECT_EQ(frame.frameRect(), QRectF(50, 0, 800, 450));
    EXPECT_EQ(frame.renderRect(), QRectF(0, 0, 1000, 562.5));
    // The page's 1000x562.5 points times 3.84 are exactly the 3840x2160 pixels of the custom
    // resolution, and 1000 points scaled by 0.8 fill the 800 of the frame.
    EXPECT_EQ(frame.metrics.devicePixelRatioOverride, 3.84);
    EXPECT_DOUBLE_EQ(frame.metrics.scale, 0.8);
    expectRect(frame.scaledRenderRect(), {0, 0, 800, 450});
    EXPECT_EQ(frame.cornerRadius, 10);
    EXPECT_TRUE(frame.showsStroke);
    EXPECT_TRUE(frame.isFramed);
}

TEST(CanvasFrame, centresAFixedRatioInTheFullWindowOnBlack)
{
    // A portrait poster at its custom size and a landscape tool at the window's own size, each
    // letterboxed on a landscape and a portrait screen: the picture keeps its shape and sits in
    // the middle, wherever the black bars fall.
    const SarnRenderResolution poster(SarnRenderResolution::Mode::Custom, 1080, 1350, true);
    const SarnRenderResolution automatic;
    const struct
    {
        const char *name;
        SarnCanvasFrame frame;
        // Worked from the container and the ratio: 0.8 in 1600x1000 is 800 wide with 400 on each
        // side, and in 1000x1600 it is 1250 high with 175 above and below. 16:9 in 900x1600 is
        // 506.25 high, so y is (1600 - 506.25) / 2 = 546.875.
        QRectF picture;
    } cases[] = {
        {"portraitOnALandscapeScreen",
         SarnCanvasFrame::fullWindowCanvas({1600, 1000}, 0.8, poster),
         {400, 0, 800, 1000}},
        {"portraitOnAPortraitScreen",
         SarnCanvasFrame::fullWindowCanvas({1000, 1600}, 0.8, poster),
         {0, 175, 1000, 1250}},
        {"landscapeOnALandscapeScreen",
         SarnCanvasFrame::fullWindowCanvas({1600, 1000}, 16.0 / 9.0, automatic),
         {0, 50, 1600, 900}},
        {"landscapeOnAPortraitScreen",
         SarnCanvasFrame::fullWindowCanvas({900, 1600}, 16.0 / 9.0, automatic),
         {0, 546.875, 900, 506.25}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        expectRect(row.frame.frameRect(), row.picture);
        // The page fills the frame it is scaled into, from the frame's corner.
        expectRect(row.frame.scaledRenderRect().translated(row.frame.frameRect().topLeft()),
                   row.picture);
        EXPECT_FALSE(row.frame.isFramed);
    }
}

// A missing ratio and a ratio of 0 both fill the container, and an empty container still yields
// 1x1. The stroke and the framed flag are checked separately because stream capture drops the
// corners and the stroke while the canvas stays framed.
TEST(CanvasFrame, followsTheRatioStreamCaptureAndFullWindowRules)
{
    const SarnRenderResolution automatic;
    const struct
    {
        const char *name;
        SarnCanvasFrame frame;
        SarnViewerSize fitted;
        double cornerRadius;
        bool showsStroke;
        bool isFramed;
    } cases[] = {
        {"freeRatioFillsTheContainer",
         SarnCanvasFrame::editorCanvas({640, 360}, std::nullopt, automatic, false),
         {640, 360},
         10,
         true,
         true},
        {"zeroRatioFillsTheContainer",
         SarnCanvasFrame::editorCanvas({640, 360}, 0.0, automatic, false),
         {640, 360},
         10,
         true,
         true},
        {"streamCaptureDropsCornersAndBorderButStaysFramed",
         SarnCanvasFrame::editorCanvas({640, 360}, 1.0, automatic, true),
         {360, 360},
         0,
         false,
         true},
        {"fullWindowFillsTheContainerUnframed",
         SarnCanvasFrame::fullWindowCanvas({1280, 720}, std::nullopt, automatic),
         {1280, 720},
         0,
         false,
         false},
        {"fullWindowOfAnEmptyContainerIsOnePoint",
         SarnCanvasFrame::fullWindowCanvas({0, 0}, std::nullopt, automatic),
         {1, 1},
         0,
         false,
         false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.frame.fittedSize, row.fitted);
        // In automatic mode the page is laid out at the fitted size, unscaled.
        EXPECT_EQ(row.frame.renderRect(), QRectF(0, 0, row.fitted.width, row.fitted.height));
        EXPECT_EQ(row.frame.metrics.scale, 1);
        EXPECT_EQ(row.frame.cornerRadius, row.cornerRadius);
        EXPECT_EQ(row.frame.showsStroke, row.showsStroke);
        EXPECT_EQ(row.frame.isFramed, row.isFramed);
    }
}

TEST(CanvasFrame, allowsOverlayEditingOnlyWhenInteractiveAndNotStreaming)
{
    // Both conditions are needed: the first argument, interactive, must be true and the second,
    // streaming, must be false.
    EXPECT_TRUE(sarn::canvasAllowsOverlayEditing(true, false));
    EXPECT_FALSE(sarn::canvasAllowsOverlayEditing(true, true));
    EXPECT_FALSE(sarn::canvasAllowsOverlayEditing(false, false));
}

TEST(CanvasHost, placesThePageLayerByPresentationPhase)
{
    using Phase = SarnPreviewPresentationPhase;
    const struct
    {
        Phase phase;
        // The two phases other than `Visible` are not interchangeable: the second value is 12 for
        // `HiddenBelow` and -10 for `ExitingUp`, and just `HiddenBelow` has a third value below 1.
        SarnCanvasHostLayer layer;
        bool loadingSurfaceSeen;
    } cases[] = {
        {Phase::HiddenBelow, {0, 12, 0.992, false}, true},
        {Phase::Visible, {1, 0, 1, true}, false},
        {Phase::ExitingUp, {0, -10, 1, false}, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(static_cast<int>(row.phase));
        EXPECT_EQ(SarnCanvasHostLayer::forPhase(row.phase), row.layer);
        // The loading surface is seen when the flag is set and the phase is anything but
        // `Visible`. With the flag off no phase shows it.
        EXPECT_EQ(sarn::loadingSurfaceIsSeen(true, row.phase), row.loadingSurfaceSeen);
        EXPECT_FALSE(sarn::loadingSurfaceIsSeen(false, row.phase));
    }
    EXPECT_TRUE(sarn::canvasHostAnimatesLayer(false));
    EXPECT_FALSE(sarn::canvasHostAnimatesLayer(true));
}

TEST(CanvasHost, drawsTheLoadingSurfaceForTheColourScheme)
{
    const SarnLoadingSurfaceStyle dark = SarnLoadingSurfaceStyle::forScheme(true);
    const SarnLoadingSurfaceStyle light = SarnLoadingSurfaceStyle::forScheme(false);

    EXPECT_EQ(dark.base, QColor(5, 5, 6));
    EXPECT_EQ(light.base, QColor(247, 247, 245));
    for (const SarnLoadingSurfaceStyle *style : {&dark, &light}) {
        EXPECT_EQ(style->tint.size(), 3);
        EXPECT_EQ(style->sheen.size(), 3);
        // A wrong count ends the test here, because the checks that follow index the middle stop,
        // `shimmer[2]`.
        ASSERT_EQ(style->shimmer.size(), 5);
        EXPECT_EQ(style->shimmer[2].location, 0.5);
    }
    // A tolerance of 0.002 is just over half a step of an 8-bit alpha, 1 / 510, so rounding to
    // such a step still passes.
    EXPECT_NEAR(dark.shimmer[2].color.alphaF(), 0.095, 0.002);
    EXPECT_NEAR(light.shimmer[2].color.alphaF(), 0.155, 0.002);
    EXPECT_EQ(dark.sheen[2], QColor::fromRgbF(0, 0, 0, 0.07f));
}

// The points are in units of the surface, where 0 to 1 spans it. At progress 0 even the leading
// end point is still at negative coordinates, and at progress 1 the trailing start point is
// already beyond 1 both ways, so the band lies outside the surface at both ends of the sweep. The
// end leads the start by 0.85 on each axis.
TEST(CanvasHost, sweepsTheShimmerFromBeyondTopLeftToBeyondBottomRight)
{
    const QPointF startAtZero = SarnLoadingSurfaceStyle::shimmerStartPoint(0);
    const QPointF endAtZero = SarnLoadingSurfaceStyle::shimmerEndPoint(0);
    const QPointF startAtOne = SarnLoadingSurfaceStyle::shimmerStartPoint(1);

    EXPECT_EQ(startAtZero, QPointF(-1.2, -1.05));
    EXPECT_EQ(endAtZero, QPointF(-0.35, -0.2));
    EXPECT_LT(endAtZero.x(), 0);
    EXPECT_GT(startAtOne.x(), 1);
    EXPECT_GT(startAtOne.y(), 1);
}

// Two different points, so that a menu point left alone can be told from one replaced by the
// current pointer.
const QPointF oldPoint(5, 6);
const QPointF pointer(640, 480);

ContextTarget contextTarget(const QString &id)
{
    ContextTarget target;
    target.id = id;
    target.kind = u"text"_s;
    target.selectKind = u"text"_s;
    return target;
}

// Options and effects open, a context menu up, an anchor reported, "a" selected.
SarnOverlayUIPresentation busyPresentation()
{
    // The fields start out filled so that a reset which is missing and a reset which should not
    // happen both show up in the comparison. The selection is "a", an image, while the events
    // bring "b", a text.
    SarnOverlayUIPresentation state;
    state.isOverlayOptionsPopoverPresented = true;
    state.isPostEffectsPopoverPresented = true;
    state.selectedNativeOverlayID = u"a"_s;
    state.selectedNativeOverlayKind = u"image"_s;
    state.nativeOverlayPopoverAnchorRect = AnchorRect{1, 1, 10, 10};
    state.nativeOverlayContextTarget = contextTarget(u"a"_s);
    state.nativeOverlayContextMenuScreenPoint = oldPoint;
    return state;
}

SarnOverlayUIRuntimeEvent uiEvent(const std::optional<QString> &openPanel, const QString &reason,
                                  const std::optional<QString> &selectedID = u"b"_s)
{
    SarnOverlayUIRuntimeEvent event;
    event.selectedOverlayID = selectedID;
    // The kind is present exactly when the ID is, so an event without a selection clears both.
    event.selectedOverlayKind = selectedID ? std::optional<QString>(u"text"_s) : std::nullopt;
    event.openPanel = openPanel;
    event.reason = reason;
    return event;
}

// `expectedChange` lists just the differences from the busy state; whatever it leaves alone is
// thereby required to stay as it was.
struct OverlayEventCase
{
    const char *name;
    SarnOverlayUIRuntimeEvent event;
    std::function<void(SarnOverlayUIPresentation &)> expectedChange;
};

// GoogleTest finds this overload through the namespace of the type, and then prints the row's name
// in failures in place of the raw bytes of the struct.
void PrintTo(const OverlayEventCase &row, std::ostream *out)
{
    *out << row.name;
}

class OverlayUIEvents : public testing::TestWithParam<OverlayEventCase>
{};

TEST_P(OverlayUIEvents, changeThePresentationAsTheRendererAsks)
{
    const OverlayEventCase &row = GetParam();
    SarnOverlayUIPresentation expected = busyPresentation();
    // Every event takes over the selection.
    expected.selectedNativeOverlayID = row.event.selectedOverlayID;
    expected.selectedNativeOverlayKind = row.event.selectedOverlayKind;
    // Runs after the selection has been taken over, so a case has to mention the selection only if
    // it differs from the event's.
    row.expectedChange(expected);

    EXPECT_EQ(busyPresentation().handlingEvent(row.event, pointer), expected);
    // A menu is asked for only when the panel is exactly "context" and a target came with it. A
    // reason of "context" alone does not ask for one.
    EXPECT_EQ(SarnOverlayUIPresentation::requestsContextMenu(row.event),
              row.event.openPanel == u"context"_s && row.event.contextTarget.has_value());
}

SarnOverlayUIRuntimeEvent withAnchor(SarnOverlayUIRuntimeEvent event)
{
    event.anchorRect = AnchorRect{100, 50, 20, 20};
    return event;
}

SarnOverlayUIRuntimeEvent withTarget(SarnOverlayUIRuntimeEvent event)
{
    event.contextTarget = contextTarget(u"b"_s);
    return event;
}

// Leaves the context target and the menu point alone, so the cases that expect those to change say
// so themselves.
void closeAllPopovers(SarnOverlayUIPresentation &state)
{
    state.isOverlayOptionsPopoverPresented = false;
    state.isOverlayLayersPopoverPresented = false;
    state.isPostEffectsPopoverPresented = false;
}

// A known panel name decides first: the popovers close, at most one opens, and the old context
// target goes or is replaced. The reason is looked at only when there is no known panel, and then
// it closes just the options or just the menu. Names are matched exactly, so "Options" with a
// capital letter counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayUIEvents,
    testing::Values(
        OverlayEventCase{"optionsWithASelectionOpensOnlyOptions", uiEvent(u"options"_s, u"ui"_s),
                         [](auto &s) {
                             closeAllPopovers(s);
                             s.isOverlayOptionsPopoverPresented = true;
                             // The menu point is not reset along with the target, so `oldPoint` is
                             // expected to remain. Only the context cases replace or clear the
                             // point.
                             s.nativeOverlayContextTarget.reset();
                         }},
        OverlayEventCase{"optionsWithoutASelectionClosesOptions",
                         uiEvent(u"options"_s, u"ui"_s, std::nullopt),
                         [](auto &s) {
                             closeAllPopovers(s);
                             s.nativeOverlayContextTarget.reset();
                         }},
        OverlayEventCase{"layersIgnoresAContextReason", uiEvent(u"layers"_s, u"context"_s),
                         [](auto &s) {
                             // The reason "context" would clear the menu point if it were
                             // followed. Here the point stays, since the panel takes precedence.
                             closeAllPopovers(s);
                             s.isOverlayLayersPopoverPresented = true;
                             s.nativeOverlayContextTarget.reset();
                         }},
        OverlayEventCase{"effectsOpensOnlyEffects", uiEvent(u"effects"_s, u"ui"_s),
                         [](auto &s) {
                             closeAllPopovers(s);
                             s.isPostEffectsPopoverPresented = true;
                             s.nativeOverlayContextTarget.reset();
                         }},
        OverlayEventCase{"contextWithATargetRequestsAMenuAtThePointer",
                         withTarget(uiEvent(u"context"_s, u"ui"_s)),
                         [](auto &s) {
                             closeAllPopovers(s);
                             s.nativeOverlayContextTarget = contextTarget(u"b"_s);
                             s.nativeOverlayContextMenuScreenPoint = pointer;
                         }},
        OverlayEventCase{"contextWithoutATargetAsksForNoMenu", uiEvent(u"context"_s, u"ui"_s),
                         [](auto &s) {
                             // A context panel without a target still closes the popovers, and it
                             // clears the point as well as the target.
                             closeAllPopovers(s);
                             s.nativeOverlayContextTarget.reset();
                             s.nativeOverlayContextMenuScreenPoint.reset();
                         }},
        OverlayEventCase{"optionsReasonWithoutPanelClosesOptions",
                         uiEvent(std::nullopt, u"options"_s),
                         [](auto &s) { s.isOverlayOptionsPopoverPresented = false; }},
        OverlayEventCase{"contextReasonWithoutPanelClearsTheMenu",
                         uiEvent(std::nullopt, u"context"_s),
                         [](auto &s) {
                             // No `closeAllPopovers` here: a reason without a panel leaves the
                             // options and the effects open.
                             s.nativeOverlayContextTarget.reset();
                             s.nativeOverlayContextMenuScreenPoint.reset();
                         }},
        OverlayEventCase{"unknownPanelFallsBackToTheReason", uiEvent(u"Options"_s, u"options"_s),
                         [](auto &s) { s.isOverlayOptionsPopoverPresented = false; }},
        OverlayEventCase{"otherReasonChangesOnlyTheSelection", uiEvent(std::nullopt, u"ui"_s),
                         [](auto &) {}},
        OverlayEventCase{"aReportedRectangleReplacesTheAnchor",
                         withAnchor(uiEvent(std::nullopt, u"ui"_s)), [](auto &s) {
                             s.nativeOverlayPopoverAnchorRect = AnchorRect{100, 50, 20, 20};
                         }}));

TEST(OverlayUIPresentation, closingClearsPopoversAndMenuButKeepsSelectionAndAnchor)
{
    SarnOverlayUIPresentation expected = busyPresentation();
    closeAllPopovers(expected);
    // Here the target and the menu point go together, unlike when a panel opens.
    expected.nativeOverlayContextTarget.reset();
    expected.nativeOverlayContextMenuScreenPoint.reset();

    EXPECT_EQ(busyPresentation().closingPopovers(), expected);
}

} // namespace
