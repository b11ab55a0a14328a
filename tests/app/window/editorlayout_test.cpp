/*
 * Checks the geometry an EditorLayout works out for the editor window, from the canvas and the
 * sidebar to the overlay anchor, the page scale and the least window size. The tests write to what
 * the layout is built on (state, preferences, area size) and then read its getters, with no
 * recalculation call in between. One table gives exact rectangles for a single area size, another
 * checks clearances over several window shapes, and signal spies check when and in which order
 * changes are announced. Rows of one test share the layout object, so in the announcement and
 * page-layer tests their order matters.
 */
#include "overlayreporting.h"
#include "windowmodelsfixture.h"

#include <app/window/editorlayout.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <support/canvasediting.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using AnchorRect = SarnOverlayUIRuntimeEvent::AnchorRect;

// The page's layout size and the scale that fits it into the frame.
struct RenderSize
{
    double width;
    double height;
    // Frame width over layout width: 994 / 1000 gives 0.994 in the custom-resolution row, and 1
    // where the page is laid out at the frame's own size.
    double scale;
};

// One row of the table: the fields down to the resolution are set before the layout is read, those
// from the canvas on are what it must then report. The rows are filled by position, so a field
// added in the middle has to be added to the rows at the same place.
struct LayoutCase
{
    const char *name;
    QString placement;
    double storedSidebarWidth;
    bool pinned;
    bool fullScreen;
    SarnRenderResolution resolution;
    QRectF canvas;
    double cornerRadius;
    bool showsStroke;
    RenderSize render;
    bool sidebarShown;
    // Expected even where the sidebar is not shown: the frame stays at the place it would take, so
    // isSidebarShown() has to be asked separately.
    QRectF sidebar;
    bool badgesTrailing;
    // 18 in from the canvas's right edge and 18 down from its top, also in the trailing-sidebar
    // row, where the badges go to the other corner.
    QPointF overlayAnchor;
    // Depends on the sidebar as well: 760 x 520 with it pinned at 300 wide, 360 x 390 without it.
    SarnViewerSize minimumWindowSize;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// case fails; without it the report would show the bytes of the struct.
void PrintTo(const LayoutCase &row, std::ostream *out)
{
    *out << row.name;
}

class EditorLayoutTest : public sarn::test::WindowModelsTest
{
protected:
    // Built before a document is open, which the test of the empty window below relies on. It
    // takes the fixture's state, preferences and settings, and as a member of the derived class it
    // is destroyed before the members of the base.
    EditorLayout layout{state, preferences, settings};
};

// Adds the table row to the fixture; the tests below that need no row use the base directly.
class EditorLayoutPass : public EditorLayoutTest, public testing::WithParamInterface<LayoutCase>
{};

// A 1000 x 800 area and a 16:9 document. The pinned sidebar keeps 16 from the area's edges and
// 80 from its top; the canvas starts 80 from the top too, below the top bar, and keeps 16 below
// and beside, 28 more on the sidebar's side; without the sidebar it keeps 3 on the other sides.
TEST_P(EditorLayoutPass, placesTheCanvasTheSidebarAndTheBadges)
{
    const LayoutCase &row = GetParam();
    preferences.setEditorSidebarPlacementRawValue(row.placement);
    preferences.setEditorSidebarWidth(row.storedSidebarWidth);
    state.presentation().pinSidebar(row.pinned);
    state.presentation().setSarnFullscreen(row.fullScreen);
    openDocument();
    // Set on the session, so it has to come after openDocument(): a newly opened document brings a
    // session of its own.
    sarn::test::setRenderResolution(state.session(), row.resolution);
    layout.setAreaWidth(1000);
    layout.setAreaHeight(800);

    EXPECT_EQ(layout.isFullWindow(), row.fullScreen);
    EXPECT_EQ(layout.canvasFrame(), row.canvas);
    EXPECT_EQ(layout.canvasCornerRadius(), row.cornerRadius);
    EXPECT_EQ(layout.showsCanvasStroke(), row.showsStroke);
    EXPECT_EQ(layout.showsCanvasShadow(), !row.fullScreen) << "only the framed canvas casts one";
    EXPECT_DOUBLE_EQ(layout.renderWidth(), row.render.width);
    EXPECT_DOUBLE_EQ(layout.renderHeight(), row.render.height);
    // The scale is a quotient such as 994 / 1000, which binary floating point cannot hold exactly,
    // hence the tolerance.
    EXPECT_NEAR(layout.renderScale(), row.render.scale, 1e-12);
    EXPECT_EQ(layout.isSidebarShown(), row.sidebarShown);
    EXPECT_EQ(layout.isSidebarTrailing(), row.placement == u"trailing"_s);
    EXPECT_EQ(layout.sidebarFrame(), row.sidebar);
    EXPECT_EQ(layout.badgesTrailing(), row.badgesTrailing);
    EXPECT_EQ(layout.overlayAnchor(), row.overlayAnchor);
    EXPECT_EQ(layout.minimumWindowWidth(), row.minimumWindowSize.width);
    EXPECT_EQ(layout.minimumWindowHeight(), row.minimumWindowSize.height);
}

const SarnRenderResolution automatic;
const SarnRenderResolution custom4K(SarnRenderResolution::Mode::Custom, 3840, 2160, true);

// The frames follow from the margins. In the first row x is 300 + 28 = 328, the width 1000 - 328 -
// 16 = 656, the height 656 * 9 / 16 = 369 and the top 80 + (704 - 369) / 2 = 247.5. Without the
// sidebar the top is 80 + (717 - 559.125) / 2 = 158.9375. In full screen neither the margins nor
// the bar count, and the top is (800 - 562.5) / 2 = 118.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorLayoutPass,
    testing::Values(
        // Area 656 x 704 beside the sidebar: 656 x 369 centred in it.
        LayoutCase{"aLeadingSidebarPushesTheCanvasToTheTrailingSide",
                   u"leading"_s,
                   300,
                   true,
                   false,
                   automatic,
                   {328, 247.5, 656, 369},
                   10,
                   true,
                   {656, 369, 1},
                   true,
                   {16, 80, 300, 704},
                   true,
                   {328 + 656 - 18, 247.5 + 18},
                   {760, 520}},
        // Area 606 x 704: 606 x 340.875; the wider sidebar raises the least window width.
        LayoutCase{"aTrailingSidebarSendsTheBadgesToTheLeadingCorner",
                   u"trailing"_s,
                   350,
                   true,
                   false,
                   automatic,
                   {16, 261.5625, 606, 340.875},
                   10,
                   true,
                   {606, 340.875, 1},
                   true,
                   {1000 - 16 - 350, 80, 350, 704},
                   false,
                   {16 + 606 - 18, 261.5625 + 18},
                   {798, 520}},
        // Area 994 x 717: 994 x 559.125.
        LayoutCase{"anUnpinnedSidebarLeavesTheCanvasTheArea",
                   u"leading"_s,
                   300,
                   false,
                   false,
                   automatic,
                   {3, 158.9375, 994, 559.125},
                   10,
                   true,
                   {994, 559.125, 1},
                   false,
                   {16, 80, 300, 704},
                   true,
                   {3 + 994 - 18, 158.9375 + 18},
                   {360, 390}},
        // The page is laid out 1000 wide for 3840 pixels and scaled into the 994-wide frame.
        LayoutCase{"aCustomResolutionScalesThePageIntoTheFrame",
                   u"leading"_s,
                   300,
                   false,
                   false,
                   custom4K,
                   {3, 158.9375, 994, 559.125},
                   10,
                   true,
                   {1000, 562.5, 0.994},
                   false,
                   {16, 80, 300, 704},
                   true,
                   {3 + 994 - 18, 158.9375 + 18},
                   {360, 390}},
        // The 16:9 canvas across the whole area, centred between bars above and below; the
        // overlay anchor stays where the framed canvas puts it.
        LayoutCase{"fullScreenLetterboxesTheCanvasUnframedWithoutTheSidebar",
                   u"leading"_s,
                   300,
                   true,
                   true,
                   automatic,
                   {0, 118.75, 1000, 562.5},
                   0,
                   false,
                   {1000, 562.5, 1},
                   false,
                   {16, 80, 300, 704},
                   true,
                   {328 + 656 - 18, 247.5 + 18},
                   {760, 520}}));

// Whatever the window and the document's ratio, the canvas starts below the top bar's controls
// (the window buttons, the menus, the document's title) and beside the sidebar, and the notice's
// lane keeps clear of both as well.
TEST_F(EditorLayoutTest, theCanvasAndTheNoticeKeepClearOfTheTopBarAndTheSidebar)
{
    // Added up from the layout metrics and not written as a number, so the check moves along when
    // the bar's inset or height changes.
    const double barControlsBottom =
        SarnViewerLayoutMetrics::toolbarTopInset + SarnViewerLayoutMetrics::toolbarHeight;
    const struct
    {
        const char *name;
        SarnViewerSize area;
        QString placement;
        bool pinned;
        QString ratio;
    } cases[] = {
        {"aPortraitToolInAWideWindow", {1400, 800}, u"leading"_s, true, u"9:16"_s},
        // The landscape canvas is centred in a tall area: its top is well below the bar.
        {"aLandscapeToolInATallWindow", {900, 1200}, u"leading"_s, true, u"16:9"_s},
        // A free ratio fills the area: its top is the area's top.
        {"aFreeToolBesideATrailingSidebar", {1000, 800}, u"trailing"_s, true, u"free"_s},
        {"theLeastEditorWindow", {760, 520}, u"leading"_s, true, u"free"_s},
        {"aFreeToolWithoutTheSidebar", {1000, 800}, u"leading"_s, false, u"free"_s},
        {"aWideWindowWithoutTheSidebar", {1600, 500}, u"trailing"_s, false, u"16:9"_s},
    };
    // The layout goes from row to row without a reset, so a row sets the side, the pin, the
    // document and the area anew. The sidebar's width is not among them and stays what the
    // preferences hold.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        preferences.setEditorSidebarPlacementRawValue(row.placement);
        state.presentation().pinSidebar(row.pinned);
        // The document is built from text so that the ratio can vary by row. The path only gives
        // it a URL; no file is written here.
        state.current().open(
            SarnDocument::fromData(
                (u"{\"ratio\": \""_s + row.ratio + u"\", \"code\": \"<canvas></canvas>\"}"_s)
                    .toUtf8(),
                QUrl::fromLocalFile(folder.filePath(u"tool.sarn"_s)), SarnDocumentSource::local()),
            {});
        layout.setAreaWidth(row.area.width);
        layout.setAreaHeight(row.area.height);

        const QRectF canvas = layout.canvasFrame();
        const QRectF lane = layout.noticeLane();
        EXPECT_GE(canvas.top(), barControlsBottom) << "the canvas reaches under the top bar";
        EXPECT_GE(lane.top(), barControlsBottom) << "the notice reaches over the top bar";
        // A lane without width would intersect nothing and pass the sidebar check below without
        // proving anything.
        EXPECT_GT(lane.width(), 0);
        EXPECT_EQ(layout.isSidebarShown(), row.pinned);
        // The sidebar's frame is reported even while it is hidden, and the canvas may then lie
        // across it, so the overlap checks would fail for no reason.
        if (!layout.isSidebarShown())
            continue;
        // QRectF::intersects() needs a shared area, so frames that merely touch along an edge
        // still pass.
        EXPECT_FALSE(canvas.intersects(layout.sidebarFrame())) << "the canvas covers the sidebar";
        EXPECT_FALSE(lane.intersects(layout.sidebarFrame())) << "the notice covers the sidebar";
    }

    // On the home screen the notice keeps below the bar all the same.
    state.current().close();
    EXPECT_GE(layout.noticeLane().top(), barControlsBottom);
    // With no sidebar to keep clear of, the lane spans the window but for 32: at the last row's
    // 1600 it is 1568 wide.
    EXPECT_EQ(layout.noticeLane().width(), layout.areaWidth() - 32);
}

TEST_F(EditorLayoutTest, withoutADocumentTheCanvasIsOnePointAndTheWindowKeepsTheHomeMinimum)
{
    // With the trailing side stored and no sidebar shown, the test can tell the stored side from
    // what is on screen.
    preferences.setEditorSidebarPlacementRawValue(u"trailing"_s);
    layout.setAreaWidth(1000);
    layout.setAreaHeight(800);

    // One by one and not empty, so the render size below is 1 x 1 and the scale a plain 1 instead
    // of a division by zero.
    EXPECT_EQ(layout.canvasFrame(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(layout.canvasCornerRadius(), 0);
    EXPECT_FALSE(layout.showsCanvasStroke());
    EXPECT_FALSE(layout.showsCanvasShadow());
    EXPECT_EQ(layout.renderWidth(), 1);
    EXPECT_EQ(layout.renderHeight(), 1);
    EXPECT_EQ(layout.renderScale(), 1);
    EXPECT_FALSE(layout.isSidebarShown());
    EXPECT_FALSE(layout.badgesTrailing());
    // The top bar's sidebar button shows the stored side all the same.
    EXPECT_TRUE(layout.isSidebarTrailing());
    EXPECT_EQ(layout.minimumWindowWidth(), MainWindowState::homeMinWidth);
    EXPECT_EQ(layout.minimumWindowHeight(), MainWindowState::homeMinHeight);
}

TEST_F(EditorLayoutTest, announcesALayoutOnlyWhenItChanges)
{
    openDocument();
    layout.setAreaWidth(1000);
    layout.setAreaHeight(800);
    // The spies are made after the setup, so opening the document and the first area size are not
    // counted.
    QSignalSpy changes(&layout, &EditorLayout::layoutChanged);
    QSignalSpy widthChanges(&layout, &EditorLayout::areaWidthChanged);
    QSignalSpy heightChanges(&layout, &EditorLayout::areaHeightChanged);

    // The rows build on each other: the new width is measured against the 1000 set above, and the
    // free ratio against the 2/1 before it. Moving a row can turn its change into none. The
    // lambdas ask for state.session() when they run, so the rows after aNewSession reach the new
    // session.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool changesLayout;
    } cases[] = {
        {"theSameWidthAgain", [&] { layout.setAreaWidth(1000); }, false},
        {"aMeasuredRenderSize",
         [&] {
             // The measured size is kept in the session but does not feed back into the layout.
             sarn::test::setMeasuredRenderSize(state.session(), SarnRenderSize{640, 360});
         },
         false},
        {"theToolbarHotspot", [&] { state.presentation().setToolbarHotspotActive(true); }, false},
        {"aNewWidth", [&] { layout.setAreaWidth(1100); }, true},
        {"aNewHeight", [&] { layout.setAreaHeight(700); }, true},
        {"theStoredSidebarWidth", [&] { preferences.setEditorSidebarWidth(340); }, true},
        {"theStoredSidebarSide",
         [&] { preferences.setEditorSidebarPlacementRawValue(u"trailing"_s); }, true},
        {"unpinningTheSidebar", [&] { state.presentation().pinSidebar(false); }, true},
        {"theCanvasRatio", [&] { sarn::test::setAspectRatio(state.session(), u"2/1"_s); }, true},
        {"theCanvasFreeRatio", [&] { sarn::test::setAspectRatio(state.session(), u"free"_s); },
         true},
        {"theRenderResolution", [&] { sarn::test::setRenderResolution(state.session(), custom4K); },
         true},
        // A new session is the one followed from then on.
        {"aNewSession", [&] { state.current().open(*state.session().document(), {}); }, true},
        {"theNewSessionsFreeRatio", [&] { sarn::test::setAspectRatio(state.session(), u"free"_s); },
         true},
        {"theOverlayPanelsAnchor",
         [&] {
             sarn::test::reportOverlayAnchor(state, AnchorRect{100, 100, 40, 40});
         },
         true},
        {"fullScreen", [&] { state.presentation().setSarnFullscreen(true); }, true},
        {"closingTheDocument", [&] { state.current().close(); }, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A copy, because the comparison below needs the layout from before the change.
        const SarnEditorAreaLayout before = layout.layout();
        changes.clear();
        row.change();
        // One change brings one announcement, also where a new session or a closed document
        // replaces several inputs together.
        EXPECT_EQ(changes.count(), row.changesLayout ? 1 : 0);
        // Checked beside the signal count, so that a silent change fails as well as a signal
        // without a change.
        EXPECT_EQ(layout.layout() != before, row.changesLayout);
    }
    // One for the 1100 and, below, one for the 700; setting 1000 again counts for nothing.
    EXPECT_EQ(widthChanges.count(), 1);
    EXPECT_EQ(heightChanges.count(), 1);
}

TEST_F(EditorLayoutTest, tellsOfFullScreenBeforeTheLayoutItBrings)
{
    // The frame's animations are off in full screen: they must know before the frame moves.
    openDocument();
    layout.setAreaWidth(1000);
    layout.setAreaHeight(800);
    QStringList heard;
    // Both handlers write to one list, which keeps the order between two signals that separate
    // spies would lose. They read the getters while the signal is being delivered, so the list
    // also shows that the new value is already in place by then.
    QObject::connect(&layout, &EditorLayout::fullWindowChanged, &layout,
                     [&] { heard.append(layout.isFullWindow() ? u"full window"_s : u"framed"_s); });
    QObject::connect(&layout, &EditorLayout::layoutChanged, &layout, [&] {
        // 1000 is the whole area, which the canvas reaches in full screen; framed, it gives up
        // some width to its margins and the sidebar.
        heard.append(layout.canvasFrame().width() == 1000 ? u"filled"_s : u"fitted"_s);
    });

    state.presentation().setSarnFullscreen(true);
    state.presentation().setSarnFullscreen(false);

    // Leaving full screen keeps the same order as entering it, and the exact list also rules out a
    // second layout announcement in either direction.
    EXPECT_EQ(heard, (QStringList{u"full window"_s, u"filled"_s, u"framed"_s, u"fitted"_s}));
}

TEST_F(EditorLayoutTest, placesThePageLayerByPresentationPhase)
{
    using Phase = SarnPreviewPresentationPhase;
    QSignalSpy changes(&layout, &EditorLayout::canvasLayerChanged);
    // From one row to the next either the phase or the ratio transition changes, not both, and
    // that is why a row expects a single signal. A new row has to keep to this, or its count will
    // differ.
    const struct
    {
        Phase phase;
        bool aspectRatioTransitioning;
        double opacity;
        double offsetY;
        double scale;
        bool receivesClicks;
        bool animates;
    } cases[] = {
        {Phase::Visible, false, 1, 0, 1, true, true},
        {Phase::ExitingUp, false, 0, -10, 1, false, true},
        {Phase::ExitingUp, true, 0, -10, 1, false, false},
        {Phase::Visible, true, 1, 0, 1, true, false},
        {Phase::HiddenBelow, true, 0, 12, 0.992, false, false},
        {Phase::HiddenBelow, false, 0, 12, 0.992, false, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(static_cast<int>(row.phase));
        changes.clear();
        AspectRatioTransition &transition = state.ratioTransition();
        // Started just when it is not running, since the transition carries over from the row
        // before.
        if (row.aspectRatioTransitioning && !transition.isAspectRatioTransitioning())
            transition.start();
        // The fixture's clock is moved by hand: going forward by the full duration ends the
        // transition without waiting.
        if (!row.aspectRatioTransitioning && transition.isAspectRatioTransitioning())
            clock.advance(AspectRatioTransition::duration);
        ASSERT_EQ(transition.isAspectRatioTransitioning(), row.aspectRatioTransitioning);
        // In the third and the last row the phase is the one already set, and the signal counted
        // below comes from the transition alone.
        state.canvasPresentation().goBackTo({false, row.phase});
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(layout.canvasLayerOpacity(), row.opacity);
        EXPECT_EQ(layout.canvasLayerOffsetY(), row.offsetY);
        EXPECT_EQ(layout.canvasLayerScale(), row.scale);
        EXPECT_EQ(layout.canvasLayerReceivesClicks(), row.receivesClicks);
        // Follows the transition and not the phase: the layer moves without animation while the
        // ratio is changing. Opacity, offset and scale follow the phase alone.
        EXPECT_EQ(layout.canvasLayerAnimates(), row.animates);
    }
}

} // namespace
