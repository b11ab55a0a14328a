#include "windowmodelsfixture.h"

#include <app/window/editorgeometry.h>
#include <app/window/editorlayers.h>
#include <app/window/editorlayout.h>
#include <runtime/editorruntime.h>
#include <runtime/sidebardragentity.h>
#include <support/sessiontestaccess.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class EditorLayersTest : public sarn::test::WindowModelsTest
{
protected:
    // A 1000 x 800 area with a 16:9 document and a 300-wide sidebar on the given side.
    void openWide(const QString &placement)
    {
        preferences.setEditorSidebarPlacementRawValue(placement);
        preferences.setEditorSidebarWidth(300);
        openDocument();
        layout.setAreaWidth(1000);
        layout.setAreaHeight(800);
    }

    EditorLayout layout{state, preferences, settings};
    EditorLayers layers{layout, state, settings};
};

// The hide target sits centred under the sidebar, 40 from the bottom, 32 narrower than the
// sidebar, and only while a card or an item is dragged with the sidebar shown.
TEST_F(EditorLayersTest, theHideTargetShowsUnderTheSidebarOnlyDuringADrag)
{
    const struct
    {
        QString placement;
        QRectF frame;
    } sides[] = {
        {u"leading"_s, {32, 708, 268, 52}},
        {u"trailing"_s, {700, 708, 268, 52}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.placement.toStdString());
        openWide(side.placement);
        EXPECT_FALSE(layers.isHideTargetPresent());

        const QSignalSpy changes(&layers, &EditorLayers::layersChanged);
        sarn::test::writableRuntime(state).setDraggedSidebarEntity(
            SarnSidebarDragEntity::card(u"group:Look"_s));
        EXPECT_TRUE(layers.isHideTargetPresent());
        EXPECT_EQ(layers.hideTargetFrame(), side.frame);
        EXPECT_EQ(changes.count(), 1);

        // Without the sidebar, or in the in-window full screen, nothing takes the drop.
        state.presentation().pinSidebar(false);
        EXPECT_FALSE(layers.isHideTargetPresent());
        state.presentation().pinSidebar(true);
        state.presentation().setSarnFullscreen(true);
        EXPECT_FALSE(layers.isHideTargetPresent());
        state.presentation().setSarnFullscreen(false);
        EXPECT_TRUE(layers.isHideTargetPresent());

        sarn::test::writableRuntime(state).setDraggedSidebarEntity(std::nullopt);
        EXPECT_FALSE(layers.isHideTargetPresent());
    }
}

// The flyout's path runs from the canvas rectangle to the still button and its feedback sits by
// that button; neither is present until a capture gives them something to show.
TEST_F(EditorLayersTest, theCaptureAnchorsFollowTheCanvasAndTheStillButton)
{
    openWide(u"leading"_s);
    const SarnCaptureToolbarOptions options =
        SarnCaptureToolbarOptions::fromSettings(settings.windowSettings());
    EXPECT_FALSE(layers.isStillCaptureFlyoutPresent());
    EXPECT_FALSE(layers.isCaptureFeedbackPresent());
    EXPECT_EQ(layers.stillCaptureFlyoutEndCenter(), sarn::stillCaptureButtonCenter(options, 1000));
    EXPECT_EQ(
        layers.captureFeedbackAnchor(),
        sarn::captureFeedbackAnchor(options, CaptureFeedback(u"Saved"_s, {}, u"camera"_s), 1000));

    // The picture shrinks to 38 points over the canvas's longer side, kept within 0.035 ... 0.08.
    const QRectF canvas = layers.stillCaptureFlyoutFrame();
    EXPECT_EQ(canvas, layout.canvasFrame());
    EXPECT_DOUBLE_EQ(layers.stillCaptureFlyoutEndScale(),
                     std::clamp(38 / std::max(canvas.width(), canvas.height()), 0.035, 0.08));
}

// A screen capture films the window without its top bar and badges, the canvas square-cornered
// and without its outline; all of it comes back when the capture ends.
TEST_F(EditorLayersTest, aScreenCaptureFilmsTheCanvasWithoutTheChrome)
{
    openWide(u"leading"_s);
    const QRectF canvas = layout.canvasFrame();
    for (const bool filming : {true, false}) {
        SCOPED_TRACE(filming);
        layout.setIsUsingStreamCapture(filming);
        layers.setIsUsingStreamCapture(filming);
        EXPECT_EQ(layers.showsTopBar(), !filming);
        EXPECT_EQ(layers.showsCanvasBadges(), !filming);
        EXPECT_EQ(layout.canvasCornerRadius(), filming ? 0 : 10);
        EXPECT_EQ(layout.showsCanvasStroke(), !filming);
        EXPECT_EQ(layout.canvasFrame(), canvas);
    }
}

TEST_F(EditorLayersTest, theLoadingSurfaceIsDrawnForTheWindowsColourScheme)
{
    for (const bool dark : {true, false}) {
        preferences.setAppearanceModeRawValue(dark ? u"dark"_s : u"light"_s);
        layers.refresh();
        const SarnLoadingSurfaceStyle style = SarnLoadingSurfaceStyle::forScheme(dark);
        const QVariantMap surface = layers.loadingSurface();
        EXPECT_EQ(surface.value(u"base"_s).value<QColor>(), style.base);
        const QVariantList shimmer = surface.value(u"shimmer"_s).toList();
        ASSERT_EQ(shimmer.size(), 5);
        EXPECT_EQ(shimmer.at(2).toMap().value(u"position"_s).toDouble(), 0.5);
        EXPECT_EQ(shimmer.at(2).toMap().value(u"color"_s).value<QColor>(),
                  style.shimmer.at(2).color);
        EXPECT_EQ(surface.value(u"sheen"_s).toList().size(), 3);
    }
    EXPECT_EQ(layers.shimmerStart(0), QPointF(-1.2, -1.05));
    EXPECT_EQ(layers.shimmerEnd(1), QPointF(2.45 - 0.35, 2.45 - 0.2));
}

} // namespace
