// Where the floating overlay options panel sits: hung 18 points up and left of its anchor in a
// 48-point margin, the whole panel kept 8 points inside the window, top and right first.
#include <editor/canvas/overlaypanelplacement.h>

#include <gtest/gtest.h>

namespace {

TEST(NativeOverlayOptionsPanelPlacement, hangsFromTheAnchorAndStaysInsideTheWindow)
{
    const QSizeF content(336, 292);
    const QRectF window(0, 0, 1400, 900);
    const struct
    {
        const char *name;
        QPointF anchor;
        QRectF bounds;
        QPointF panelOrigin;
    } rows[] = {
        {"middle", {700, 450}, window, {634, 384}},
        {"nearTheRightEdge", {1390, 450}, window, {1400 - 432 - 8, 384}},
        {"nearTheBottom", {700, 880}, window, {634, 900 - 388 - 8}},
        {"nearTheTopLeft", {10, 10}, window, {8, 8}},
        {"largerThanTheWindowKeepsTopAndRight",
         {150, 100},
         QRectF(0, 0, 300, 200),
         {300 - 432 - 8, 8}},
        {"noWindowNoClamp", {10, 10}, QRectF(), {-56, -56}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto placement =
            NativeOverlayOptionsPanelPlacement::place(row.anchor, content, row.bounds);
        EXPECT_EQ(placement.panelFrame, QRectF(row.panelOrigin, QSizeF(432, 388)));
        EXPECT_EQ(placement.contentFrame, placement.panelFrame.adjusted(48, 48, -48, -48));
    }
    // Unclamped, the content's top left corner lies 18 points up and left of the anchor.
    EXPECT_EQ(NativeOverlayOptionsPanelPlacement::place({700, 450}, content, window)
                  .contentFrame.topLeft(),
              QPointF(682, 432));
}

} // namespace
