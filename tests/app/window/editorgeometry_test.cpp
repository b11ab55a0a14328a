/*
 * Checks the pure layout arithmetic of the editor window: where the canvas, sidebar, overlay
 * options panel and capture buttons land, and how the stacked layers follow from that layout.
 * Small builders fill an inputs struct, the geometry functions turn it into a result, and the
 * layer functions take that geometry plus transient state such as a drag or a stream capture.
 * Apart from the one test that gathers inputs from a live window state, settings and document, the
 * tests build their inputs by hand and need no window. Expected values are literal numbers or
 * short sums, so changing a margin, button size or clamp in the layout code shifts several tables
 * here at once.
 */
#include "overlayreporting.h"

#include <app/window/editorgeometry.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <runtime/editorruntime.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using AnchorRect = SarnOverlayUIRuntimeEvent::AnchorRect;

// Starts from a free canvas ratio, so the canvas fills the area left by the insets and a test can
// predict its rectangle by subtraction. Tests whose insets matter set the pinned flag themselves,
// because the sidebar decides between wide and compact margins.
SarnEditorGeometryInputs inputsFor(double width, double height)
{
    SarnEditorGeometryInputs inputs;
    inputs.size = {width, height};
    inputs.canvasAspect.documentRatio = u"free"_s;
    return inputs;
}

// Compares side by side rather than as a whole, so a failure names the side that is off and each
// side gets the tolerance of a floating-point comparison.
void expectInsets(const SarnViewerContentInsets &actual, const SarnViewerContentInsets &expected)
{
    EXPECT_DOUBLE_EQ(actual.top, expected.top);
    EXPECT_DOUBLE_EQ(actual.bottom, expected.bottom);
    EXPECT_DOUBLE_EQ(actual.left, expected.left);
    EXPECT_DOUBLE_EQ(actual.right, expected.right);
}

// One row of the sidebar table. Rows are filled by position, so the field order here must match
// the values below, and both inset members read top, bottom, left, right. The width and its upper
// bound are expected even when the sidebar is hidden.
struct SidebarCase
{
    const char *name;
    double windowWidth;
    double storedWidth;
    QString placement;
    bool pinned;
    bool showsControlsSidebar;
    bool shown;
    double width;
    double upper;
    SarnViewerContentInsets previewInsets;
    SarnViewerContentInsets sidebarInsets;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// parameter listings; without it the struct would be dumped as raw bytes.
void PrintTo(const SidebarCase &row, std::ostream *out)
{
    *out << row.name;
}

class EditorGeometrySidebar : public testing::TestWithParam<SidebarCase>
{};

// Uses a fixed height of 800, so only the width, the stored preferences and the two visibility
// flags vary between rows. The sidebar shows only when it is pinned and the configuration also
// offers it.
TEST_P(EditorGeometrySidebar, followsTheWindowWidthAndTheStoredPreferences)
{
    const SidebarCase &row = GetParam();
    SarnEditorGeometryInputs inputs = inputsFor(row.windowWidth, 800);
    inputs.storedSidebarWidth = row.storedWidth;
    inputs.storedSidebarPlacementRawValue = row.placement;
    inputs.isSidebarPinnedOpen = row.pinned;
    inputs.showsControlsSidebar = row.showsControlsSidebar;

    const SarnEditorGeometry geometry = sarn::editorGeometry(inputs);

    EXPECT_EQ(geometry.sidebarShown, row.shown);
    EXPECT_DOUBLE_EQ(geometry.sidebarWidth, row.width);
    // The lower bound stays at 260 for every row. Only the upper bound reacts to the window: it is
    // 260 at a width of 500 and 440 at 1000 and 2000, so a narrow window leaves a single permitted
    // width.
    EXPECT_DOUBLE_EQ(geometry.sidebarWidthRange.lower, 260);
    EXPECT_DOUBLE_EQ(geometry.sidebarWidthRange.upper, row.upper);
    expectInsets(geometry.previewInsets, row.previewInsets);
    expectInsets(geometry.sidebarInsets, row.sidebarInsets);
    // With a free ratio the canvas is exactly the area inside the insets.
    EXPECT_EQ(geometry.canvasRect, QRectF(row.previewInsets.left, row.previewInsets.top,
                                          row.windowWidth - row.previewInsets.horizontal(),
                                          800 - row.previewInsets.vertical()));
}

// A shown sidebar takes its width plus 28 from its own side of the canvas and leaves 16 on the
// bottom and far side: 300 wide gives 328, 440 gives 468. A hidden one leaves 3 on those three
// sides, while the top stays 80. The sidebar's own insets keep following the placement when it is
// hidden. Placement matching is case sensitive, so "Trailing" falls back to leading.
INSTANTIATE_TEST_SUITE_P(Cases, EditorGeometrySidebar,
                         testing::Values(SidebarCase{"narrowWindowForcesTheMinimum",
                                                     500,
                                                     400,
                                                     u"leading"_s,
                                                     true,
                                                     true,
                                                     true,
                                                     260,
                                                     260,
                                                     {80, 16, 288, 16},
                                                     {80, 16, 16, 0}},
                                         SidebarCase{"wideWindowCapsAt440",
                                                     2000,
                                                     1000,
                                                     u"leading"_s,
                                                     true,
                                                     true,
                                                     true,
                                                     440,
                                                     440,
                                                     {80, 16, 468, 16},
                                                     {80, 16, 16, 0}},
                                         SidebarCase{"storedWidthAboveTheRangeIsClamped",
                                                     1000,
                                                     480,
                                                     u"leading"_s,
                                                     true,
                                                     true,
                                                     true,
                                                     440,
                                                     440,
                                                     {80, 16, 468, 16},
                                                     {80, 16, 16, 0}},
                                         SidebarCase{"trailingSidebar",
                                                     1000,
                                                     300,
                                                     u"trailing"_s,
                                                     true,
                                                     true,
                                                     true,
                                                     300,
                                                     440,
                                                     {80, 16, 16, 328},
                                                     {80, 16, 0, 16}},
                                         SidebarCase{"unknownPlacementIsLeading",
                                                     1000,
                                                     300,
                                                     u"Trailing"_s,
                                                     true,
                                                     true,
                                                     true,
                                                     300,
                                                     440,
                                                     {80, 16, 328, 16},
                                                     {80, 16, 16, 0}},
                                         SidebarCase{"unpinnedSidebarLeavesCompactInsets",
                                                     1000,
                                                     300,
                                                     u"trailing"_s,
                                                     false,
                                                     true,
                                                     false,
                                                     300,
                                                     440,
                                                     {80, 3, 3, 3},
                                                     {80, 16, 0, 16}},
                                         SidebarCase{"standaloneConfigurationHidesAPinnedSidebar",
                                                     1000,
                                                     300,
                                                     u"leading"_s,
                                                     true,
                                                     false,
                                                     false,
                                                     300,
                                                     440,
                                                     {80, 3, 3, 3},
                                                     {80, 16, 16, 0}}));

// Follows one fixed-ratio canvas through fitting, centring and render scaling. The height of 420
// is chosen so that the available area is wider than 16:9 and the fit is limited vertically,
// leaving horizontal slack to centre.
TEST(EditorGeometry, fitsTheCanvasAndDerivesItsRenderMetrics)
{
    SarnEditorGeometryInputs inputs = inputsFor(1000, 420);
    inputs.isSidebarPinnedOpen = false;
    inputs.canvasAspect.documentRatio = u"16/9"_s;
    inputs.selectedRenderResolution =
        SarnRenderResolution(SarnRenderResolution::Mode::Custom, 3840, 2160, true);

    const SarnEditorGeometry geometry = sarn::editorGeometry(inputs);

    // 994 x 337 below the top bar and inside the 3-pt insets; 994 / (16/9) = 559.1 > 337, so
    // the height decides.
    EXPECT_NEAR(geometry.canvasRect.width(), 337 * 16.0 / 9.0, 1e-9);
    EXPECT_DOUBLE_EQ(geometry.canvasRect.height(), 337);
    // The fitted canvas is about 599.1 wide in 994 available, so about 197.4 of slack lies on each
    // side, on top of the 3-point inset.
    EXPECT_NEAR(geometry.canvasRect.x(), 3 + (994 - 337 * 16.0 / 9.0) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(geometry.canvasRect.y(), 80);
    // A custom resolution is brought down to a longer side of 1000 and the pixel ratio carries the
    // rest: 3840 / 3.84 = 1000 and 2160 / 3.84 = 562.5. The scale then maps these render units
    // onto the canvas, 337 / 562.5, or about 0.6.
    EXPECT_DOUBLE_EQ(geometry.renderMetrics.renderWidth, 1000);
    EXPECT_DOUBLE_EQ(geometry.renderMetrics.renderHeight, 562.5);
    EXPECT_EQ(geometry.renderMetrics.devicePixelRatioOverride, 3.84);
    EXPECT_NEAR(geometry.renderMetrics.scale, 337 / 562.5, 1e-9);
    // The button is placed from the window's trailing edge, not from the canvas, so centring the
    // canvas does not move it.
    EXPECT_EQ(geometry.stillCaptureButtonCenter, QPointF(1000 - 202, 41));
}

// Covers the two sources of the anchor, a reported rectangle or a default corner, together with
// the panel height. The two outcomes are independent, so the rows mix kinds and rectangles freely.
TEST(EditorGeometry, anchorsTheOverlayPanelInTheCanvasAndSizesItByKind)
{
    // The anchors are relative to the canvas; the loop adds its origin. A window 16 wide leaves a
    // canvas of 10, where 10 - 18 would be negative, hence the floor of 1. The custom 2000 x 1000
    // resolution renders at 1000 x 500, so the rectangle's centre (550, 150) is scaled by 994 /
    // 1000 and 717 / 500 separately. Only the exact kind "text" gets the 500-high panel; "Text",
    // "image" and no kind get 292.
    const struct
    {
        const char *name;
        double windowWidth;
        std::optional<QString> kind;
        std::optional<AnchorRect> rect;
        SarnRenderResolution resolution;
        QPointF anchorInCanvas;
        double panelHeight;
    } cases[] = {
        // Canvas 994 x 717 at (3, 80).
        {"noRectangleAnchorsInsideTheTopTrailingCorner",
         1000,
         u"text"_s,
         std::nullopt,
         {},
         {994 - 18, 18},
         500},
        {"aNarrowCanvasKeepsTheAnchorAtLeastOne", 16, u"image"_s, std::nullopt, {}, {1, 18}, 292},
        {"automaticResolutionMapsOneToOne",
         1000,
         std::nullopt,
         AnchorRect{100, 200, 50, 20},
         {},
         {125, 210},
         292},
        {"customResolutionScalesTheRectangleCentre",
         1000,
         u"Text"_s,
         AnchorRect{500, 100, 100, 100},
         SarnRenderResolution(SarnRenderResolution::Mode::Custom, 2000, 1000, true),
         {550 * 994 / 1000.0, 150 * 717 / 500.0},
         292},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnEditorGeometryInputs inputs = inputsFor(row.windowWidth, 800);
        // Keeps the compact insets, so the canvas origin is (3, 80) in every row, including the
        // very narrow one. The additions below rely on that origin.
        inputs.isSidebarPinnedOpen = false;
        inputs.selectedNativeOverlayKind = row.kind;
        inputs.nativeOverlayPopoverAnchorRect = row.rect;
        inputs.selectedRenderResolution = row.resolution;

        const SarnEditorGeometry geometry = sarn::editorGeometry(inputs);

        EXPECT_NEAR(geometry.overlayAnchor.x(), 3 + row.anchorInCanvas.x(), 1e-9);
        EXPECT_NEAR(geometry.overlayAnchor.y(), 80 + row.anchorInCanvas.y(), 1e-9);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        EXPECT_EQ(geometry.overlayOptionsPanelSize, (SarnViewerSize{336, row.panelHeight}));
    }
}

// Guards the division by the render size. The rectangle's centre is (3, 5); with both render sides
// raised to 1 it maps to 3 * 100 = 300 and 5 * 50 = 250. Without the floor, x would divide by zero
// and y would come out as 500.
TEST(EditorGeometry, anchorPointTakesEachRenderSideAsAtLeastOne)
{
    const QPointF point =
        sarn::overlayOptionsAnchorPoint({100, 50}, {0, 0.5}, AnchorRect{2, 4, 2, 2});
    EXPECT_EQ(point, QPointF(300, 250));
}

// Gives each source a distinct value, so an input read from the wrong place shows up. The document
// opened in the state has ratio 2:1, while the separate document passed in says "free" with the
// number 1.
TEST(EditorGeometry, readsItsInputsFromTheWindow)
{
    MainWindowState state;
    state.current().open(
        SarnDocument::fromData(R"({"ratio": "2:1"})", QUrl(), SarnDocumentSource::local()), {});
    state.presentation().pinSidebar(true);
    state.session().setOverlaySelection({u"t"_s, u"text"_s});
    // The anchor reaches the state through the shared test helper rather than through a field of
    // the inputs, so the assertion below covers the state's own record of it.
    sarn::test::reportOverlayAnchor(state, AnchorRect{1, 2, 3, 4});
    SarnMainWindowSettings settings;
    settings.stored.editorSidebarWidth = 350;
    settings.stored.editorSidebarPlacementRawValue = u"trailing"_s;
    // The configuration has to be assigned before the writes through the arrow below, which need a
    // value to be there. Its presence is also what turns on standalone mode in the capture
    // options.
    settings.standaloneConfiguration = SarnStandaloneAppConfiguration();
    settings.standaloneConfiguration->showsControlsSidebar = false;
    settings.standaloneConfiguration->allowStillCapture = false;
    // Copies the canvas's current selection into the settings, so the settings agree with the
    // opened document and differ from the one passed in.
    settings.document.selectedAspectRatio = state.session().canvas().aspectRatio;
    SarnDocument document;
    document.session.ratio = u"free"_s;
    document.session.aspectRatio = 1;

    const SarnEditorGeometryInputs inputs =
        SarnEditorGeometryInputs::fromWindow({900, 700}, settings, state, document);

    EXPECT_EQ(inputs.size, (SarnViewerSize{900, 700}));
    EXPECT_EQ(inputs.storedSidebarWidth, 350);
    EXPECT_EQ(inputs.storedSidebarPlacementRawValue, u"trailing"_s);
    EXPECT_TRUE(inputs.isSidebarPinnedOpen);
    EXPECT_FALSE(inputs.showsControlsSidebar);
    // The canvas's ratio wins over the document's "free"; the number is the canvas's.
    EXPECT_EQ(inputs.canvasAspect.aspectRatio(), 2.0);
    EXPECT_EQ(inputs.selectedNativeOverlayKind, u"text"_s);
    EXPECT_EQ(inputs.nativeOverlayPopoverAnchorRect, (AnchorRect{1, 2, 3, 4}));
    EXPECT_TRUE(inputs.captureOptions.isStandaloneMode);
    EXPECT_FALSE(inputs.captureOptions.allowsStillCapture);
    // With still capture disallowed, one capture button remains, which is the count that the
    // toolbar placement depends on.
    EXPECT_EQ(inputs.captureOptions.captureToolbarButtonCount(), 1);
}

// Builds standalone toolbar options by position. The second flag is derived: it is set as soon as
// either kind of capture is allowed, so a caller cannot produce a combination where it contradicts
// the two that follow.
SarnCaptureToolbarOptions standalone(bool still, bool video, bool fullscreen)
{
    return {true, still || video, still, video, fullscreen};
}

// Works inwards from the trailing edge, so each capsule to the right of a button adds to its
// distance. A capsule of n buttons is 46n + 10 wide, giving 56, 102 and 148 for one to three, and
// the first button's centre sits 28 inside its capsule.
TEST(CaptureButtonGeometry, placesTheButtonsFromTheTrailingEdge)
{
    const SarnCaptureToolbarOptions normal;
    // The second-button step of 46 applies only when both capture buttons exist. Asked for the
    // record button with video alone, the result is 16 + 56 - 28 = 44; with still alone and a
    // fullscreen button it is 16 + 56 + 10 + 56 - 28 = 110, the first position. With both, the
    // one-button share capsule gives 16 + 56 + 10 + 102 - 28 = 156.
    const struct
    {
        const char *name;
        SarnCaptureToolbarOptions options;
        bool recordButton;
        double distanceFromTrailingEdge;
    } cases[] = {
        // 16 + share 102 + gap 10 + capture 102 - 28 (- 46 for the second button).
        {"stillButtonOfTheFullToolbar", normal, false, 202},
        {"recordButtonFollowsTheStillButton", normal, true, 156},
        {"noCaptureUsesAnEmptyCapsuleAndNoSharePart",
         {false, false, false, false, true},
         false,
         44},
        {"standaloneVideoOnlyWithoutFullscreen", standalone(false, true, false), true, 44},
        {"standaloneBothWithFullscreenHasOneShareButton", standalone(true, true, true), false, 156},
        {"standaloneStillOnlyRecordButtonIsTheFirst", standalone(true, false, true), true, 110},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::captureButtonCenter(row.options, row.recordButton, 1200),
                  QPointF(1200 - row.distanceFromTrailingEdge, 41));
    }
    EXPECT_EQ(sarn::stillCaptureButtonCenter(normal, 1200), QPointF(998, 41));
    // No buttons means no capsule at all: zero is a special case, not the 10 of padding that the
    // width rule would give.
    EXPECT_DOUBLE_EQ(sarn::toolbarCapsuleWidth(0), 0);
    EXPECT_DOUBLE_EQ(sarn::toolbarCapsuleWidth(3), 148);
}

// The two feedback values differ only in their symbol name, so that name alone selects the still
// or the record button. Each anchor lies 15 to the right of the button's centre and 15 above it.
TEST(CaptureButtonGeometry, anchorsFeedbackUpAndRightOfItsButton)
{
    const SarnCaptureToolbarOptions normal;
    const CaptureFeedback still(u"Saved"_s, QString(), u"camera.fill"_s);
    const CaptureFeedback video(u"Saved"_s, QString(), u"video.fill"_s);

    EXPECT_EQ(sarn::captureFeedbackAnchor(normal, still, 1200), QPointF(998 + 15, 41 - 15));
    // The record button is 46 to the right of the still button, at 1044, which matches the
    // distance of 156 from the edge of a 1200-wide window.
    EXPECT_EQ(sarn::captureFeedbackAnchor(normal, video, 1200), QPointF(998 + 46 + 15, 41 - 15));
}

// Every state is off by default, so a test names only what it turns on. The arguments are
// positional and three are booleans, so their order matters: dragging, streaming, flyout, then
// feedback.
SarnEditorLayerInputs layerInputs(bool dragging, bool streaming = false, bool flyout = false,
                                  const std::optional<CaptureFeedback> &feedback = {})
{
    SarnEditorLayerInputs inputs;
    inputs.hasDraggedSidebarEntity = dragging;
    inputs.isUsingStreamCapture = streaming;
    inputs.hasStillCaptureFlyout = flyout;
    inputs.captureFeedback = feedback;
    return inputs;
}

// Fixes a 1000 x 700 window with a stored sidebar width of 300, which lies inside the permitted
// 260 to 440 and so passes through unchanged. The layer tests use those numbers in their sums.
SarnEditorGeometry geometryWith(const QString &placement, bool pinned)
{
    SarnEditorGeometryInputs inputs = inputsFor(1000, 700);
    inputs.storedSidebarWidth = 300;
    inputs.storedSidebarPlacementRawValue = placement;
    inputs.isSidebarPinnedOpen = pinned;
    return sarn::editorGeometry(inputs);
}

// Ties the order of the list to the numeric values of the layer enum: each entry must sit at the
// index equal to its own value. Inserting or reordering a layer therefore means changing the enum,
// the list and this table together.
TEST(EditorLayers, stackInAFixedOrderWithTheirZIndexes)
{
    const QList<SarnEditorLayerPlacement> layers =
        sarn::editorLayers(geometryWith(u"leading"_s, true), {});
    // The z-indexes do not rise with the list order, so the order alone does not tell which layer
    // is on top. The second layer has no z-index, which is distinct from zero.
    const std::optional<double> expected[] = {5, std::nullopt, 2, 4.6, 4.4, 6, 7, 8.8, 9, 9.2};
    // Must stop the test on a mismatch, because the loop indexes the ten-entry array by the list's
    // size and a longer list would read past its end.
    ASSERT_EQ(layers.size(), 10);
    for (qsizetype index = 0; index < layers.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(static_cast<int>(layers[index].layer), index);
        EXPECT_EQ(layers[index].zIndex, expected[index]);
    }
}

// Presence is checked in both directions for each conditional layer. The hide target needs two
// conditions at once, a drag in progress and a visible sidebar; badges and the context menu
// presenter are present even with no state and no sidebar.
TEST(EditorLayers, presentOnlyWhileTheirStateHoldsThem)
{
    const CaptureFeedback feedback(u"Saved"_s, QString(), u"camera.fill"_s);
    const struct
    {
        const char *name;
        bool pinned;
        SarnEditorLayerInputs inputs;
        SarnEditorLayer layer;
        bool present;
    } cases[] = {
        {"sidebarWhenPinned", true, {}, SarnEditorLayer::ControlsSidebar, true},
        {"noSidebarWhenUnpinned", false, {}, SarnEditorLayer::ControlsSidebar, false},
        {"hideTargetNeedsADrag", true, {}, SarnEditorLayer::SidebarHideTarget, false},
        {"hideTargetDuringADrag", true, layerInputs(true), SarnEditorLayer::SidebarHideTarget,
         true},
        {"noHideTargetWithoutTheSidebar", false, layerInputs(true),
         SarnEditorLayer::SidebarHideTarget, false},
        {"flyoutWhileOneFlies", true, layerInputs(false, false, true),
         SarnEditorLayer::StillCaptureFlyout, true},
        {"noFlyoutOtherwise", true, {}, SarnEditorLayer::StillCaptureFlyout, false},
        {"feedbackWhileShown", true, layerInputs(false, false, false, feedback),
         SarnEditorLayer::CaptureFeedback, true},
        {"noFeedbackOtherwise", true, {}, SarnEditorLayer::CaptureFeedback, false},
        {"badgesAlways", false, {}, SarnEditorLayer::CanvasBadges, true},
        {"presentersAlways", false, {}, SarnEditorLayer::OverlayContextMenuPresenter, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::editorLayer(geometryWith(u"leading"_s, row.pinned), row.inputs, row.layer)
                      .isPresent,
                  row.present);
    }
}

// The badges take the bottom corner opposite the sidebar, and scale from that same corner: (1, 1)
// is bottom right and (0, 1) bottom left. The last row shows that placement, not visibility,
// decides this, so hiding the sidebar does not make the badges jump.
TEST(EditorLayers, sidebarHideTargetAndBadgesFollowThePlacement)
{
    const struct
    {
        const char *name;
        QString placement;
        bool pinned;
        Qt::Alignment sidebar;
        Qt::Alignment hideTarget;
        SarnViewerContentInsets hideTargetPadding;
        Qt::Alignment badges;
        SarnViewerContentInsets badgePadding;
        QPointF badgeScaleAnchor;
    } cases[] = {
        {"leading",
         u"leading"_s,
         true,
         Qt::AlignTop | Qt::AlignLeft,
         Qt::AlignBottom | Qt::AlignLeft,
         {0, 40, 32, 0},
         Qt::AlignBottom | Qt::AlignRight,
         {0, 12, 0, 12},
         {1, 1}},
        {"trailing",
         u"trailing"_s,
         true,
         Qt::AlignTop | Qt::AlignRight,
         Qt::AlignBottom | Qt::AlignRight,
         {0, 40, 0, 32},
         Qt::AlignBottom | Qt::AlignLeft,
         {0, 12, 12, 0},
         {0, 1}},
        {"hiddenTrailingSidebarKeepsTheBadgeCorner",
         u"trailing"_s,
         false,
         Qt::AlignTop | Qt::AlignRight,
         Qt::AlignBottom | Qt::AlignRight,
         {0, 40, 0, 32},
         Qt::AlignBottom | Qt::AlignLeft,
         {0, 12, 12, 0},
         {0, 1}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnEditorGeometry geometry = geometryWith(row.placement, row.pinned);
        // A drag is set for every row so that the hide target is active where the sidebar is
        // shown. In the hidden row the layers are absent, yet their alignment, padding and width
        // are still filled in and checked.
        const SarnEditorLayerInputs dragging = layerInputs(true);

        const auto sidebar =
            sarn::editorLayer(geometry, dragging, SarnEditorLayer::ControlsSidebar);
        EXPECT_EQ(sidebar.alignment, row.sidebar);
        expectInsets(sidebar.padding, geometry.sidebarInsets);
        // The sidebar slides in from the edge it is attached to, so the move edge must switch with
        // the placement.
        EXPECT_EQ(sidebar.insertion.moveEdge,
                  row.placement == u"trailing"_s ? Qt::RightEdge : Qt::LeftEdge);
        EXPECT_TRUE(sidebar.insertion.fades);

        const auto target =
            sarn::editorLayer(geometry, dragging, SarnEditorLayer::SidebarHideTarget);
        EXPECT_EQ(target.alignment, row.hideTarget);
        expectInsets(target.padding, row.hideTargetPadding);
        // The target is inset by 16 on each side of the sidebar. In the leading case the sidebar
        // spans 16 to 316 and the target starts at its padding of 32 and ends at 32 + 268 = 300.
        EXPECT_EQ(target.width, 300 - 32);

        const auto badges = sarn::editorLayer(geometry, {}, SarnEditorLayer::CanvasBadges);
        EXPECT_EQ(badges.alignment, row.badges);
        expectInsets(badges.padding, row.badgePadding);
        // The badges appear in place: they fade and grow from 0.98 with no move edge, so the scale
        // anchor is what keeps their outer corner still.
        EXPECT_EQ(badges.insertion,
                  (SarnLayerTransition{true, std::nullopt, 0.98, row.badgeScaleAnchor}));
    }
}

// Hidden here means opacity 0, not removal: the layers stay in the list. They must also refuse
// mouse events, since an invisible top bar could otherwise still take clicks during the capture.
TEST(EditorLayers, streamCaptureHidesTheTopBarAndTheBadgesOnly)
{
    const SarnEditorGeometry geometry = geometryWith(u"leading"_s, true);
    const SarnEditorLayerInputs streaming = layerInputs(false, true);
    for (const SarnEditorLayerPlacement &layer : sarn::editorLayers(geometry, streaming)) {
        SCOPED_TRACE(static_cast<int>(layer.layer));
        const bool hidden =
            layer.layer == SarnEditorLayer::TopBar || layer.layer == SarnEditorLayer::CanvasBadges;
        EXPECT_EQ(layer.opacity, hidden ? 0 : 1);
        if (hidden) {
            EXPECT_FALSE(layer.allowsMouseEvents);
        }
    }
    // The same layer without streaming does accept the mouse, which shows that the refusal comes
    // from the stream capture and is not fixed.
    EXPECT_TRUE(sarn::editorLayer(geometry, {}, SarnEditorLayer::TopBar).allowsMouseEvents);
}

// The video symbol places the layer on the record button, at (859, 26) in the 1000-wide window.
// Insertion and removal differ on purpose: it scales in from 0.78 but leaves by fade alone, with
// neither a move nor a scale.
TEST(EditorLayers, captureFeedbackSitsAtItsAnchorAndLeavesByFading)
{
    const SarnEditorGeometry geometry = geometryWith(u"leading"_s, true);
    SarnEditorLayerInputs inputs;
    inputs.captureFeedback = CaptureFeedback(u"Recorded"_s, QString(), u"video.fill"_s);

    const auto layer = sarn::editorLayer(geometry, inputs, SarnEditorLayer::CaptureFeedback);

    EXPECT_EQ(layer.center, QPointF(1000 - 156 + 15, 41 - 15));
    EXPECT_FALSE(layer.allowsMouseEvents);
    EXPECT_EQ(layer.insertion.scale, 0.78);
    EXPECT_EQ(layer.removal, (SarnLayerTransition{true, std::nullopt, std::nullopt, {0.5, 0.5}}));
}

// The flyout starts as large as the canvas and centred on it, then shrinks onto the still button.
// The geometry is filled by hand, so only the canvas rectangle and the button centre feed the
// motion.
TEST(EditorLayers, flyoutShrinksTowardsTheStillButtonWithinItsScaleLimits)
{
    // The end scale aims at a size of 38 and is kept between 0.035 and 0.08. For 1200 the quotient
    // is about 0.032 and is raised to the minimum; 38 / 800 = 0.0475 lies inside; the smallest
    // canvas would give more than 0.08 and is capped.
    const struct
    {
        double width;
        double height;
        double endScale;
    } cases[] = {{1200, 800, 0.035}, {800, 600, 38.0 / 800}, {300, 400, 0.08}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.width);
        SarnEditorGeometry geometry;
        geometry.canvasRect = QRectF(10, 20, row.width, row.height);
        geometry.stillCaptureButtonCenter = QPointF(700, 41);

        const SarnStillCaptureFlyoutMotion motion = sarn::stillCaptureFlyoutMotion(geometry);

        EXPECT_EQ(motion.size, (SarnViewerSize{row.width, row.height}));
        EXPECT_EQ(motion.startCenter, QPointF(10 + row.width / 2, 20 + row.height / 2));
        EXPECT_EQ(motion.endCenter, QPointF(700, 41));
        EXPECT_DOUBLE_EQ(motion.endScale, row.endScale);
    }
}

// The comparison treats absence as a value: no target and no selection count as a match, while one
// side missing does not. Callers that need an actual target have to check for it separately.
TEST(EditorLayers, contextMenuTargetIsSelectedWhenTheIdsMatch)
{
    SarnOverlayUIRuntimeEvent::ContextTarget target;
    target.id = u"text-1"_s;
    const struct
    {
        const char *name;
        std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> target;
        std::optional<QString> selected;
        bool isSelected;
    } cases[] = {
        {"bothAbsent", std::nullopt, std::nullopt, true},
        {"noTarget", std::nullopt, u"text-1"_s, false},
        {"nothingSelected", target, std::nullopt, false},
        {"sameId", target, u"text-1"_s, true},
        {"otherId", target, u"text-2"_s, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::contextTargetIsSelected(row.target, row.selected), row.isSelected);
    }
}

// The arguments are, in order, whether a document is open, whether the sidebar is pinned and
// whether the pointer hovers. Hover decides only in the remaining case, with a document open and
// the sidebar not pinned.
TEST(EditorLayers, floatingToolbarShowsWithoutDocumentOrWithPinnedSidebarElseOnHover)
{
    EXPECT_TRUE(sarn::shouldShowFloatingToolbar(false, false, false));
    EXPECT_TRUE(sarn::shouldShowFloatingToolbar(true, true, false));
    EXPECT_FALSE(sarn::shouldShowFloatingToolbar(true, false, false));
    EXPECT_TRUE(sarn::shouldShowFloatingToolbar(true, false, true));
}

} // namespace
