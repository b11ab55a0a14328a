/*
 * Checks how items of given sizes are packed into rows that wrap at a width. Sizes go through
 * flowRows with a width and an item gap; the rows it returns then feed flowHeight, which adds the
 * gap between rows, and flowPositions, which turns them into points. The tests use an item gap of
 * 7 and, where rows are stacked, a row gap of 8.
 */
#include <editor/sidebar/flowlayout.h>

#include <gtest/gtest.h>

namespace flowlayout_test {

QList<QSizeF> widths(std::initializer_list<double> list, double height = 28)
{
    QList<QSizeF> sizes;
    for (double width : list)
        sizes.append({width, height});
    return sizes;
}

QList<qsizetype> rowLengths(const QList<SarnFlowRow> &rows)
{
    QList<qsizetype> lengths;
    for (const SarnFlowRow &row : rows)
        lengths.append(row.items.size());
    return lengths;
}

// The gap counts towards the width: 40 + 7 + 53 is exactly 100 and stays on one row, while 40 + 7
// + 54 is 101 and wraps. An item wider than the width gets a row of its own, and no items give no
// rows.
TEST(FlowLayout, wrapsAChildThatWouldPassTheWidthAndKeepsAnExactFit)
{
    const struct
    {
        QList<QSizeF> sizes;
        double width;
        QList<qsizetype> rows;
    } cases[] = {
        {widths({40, 40, 40}), 100, {2, 1}},
        {widths({40, 53}), 100, {2}},
        {widths({40, 54}), 100, {1, 1}},
        {widths({150}), 100, {1}},
        {widths({30, 150, 30}), 100, {1, 1, 1}},
        {widths({120, 90, 110}), 298, {2, 1}},
        {widths({}), 100, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowLengths(sarn::flowRows(c.sizes, c.width, 7)), c.rows) << c.width;
}

TEST(FlowLayout, heightAddsRowSpacingBetweenRowsOnly)
{
    // Three items make two rows here, so the height is 28 + 8 + 28 = 64.
    EXPECT_EQ(sarn::flowHeight(sarn::flowRows(widths({40, 40, 40}), 100, 7), 8), 64);
    EXPECT_EQ(sarn::flowHeight(sarn::flowRows(widths({40}), 100, 7), 8), 28);
    EXPECT_EQ(sarn::flowHeight(sarn::flowRows({}, 100, 7), 8), 0);
}

TEST(FlowLayout, rowHeightIsItsTallestItemAndItemsShareTheRowTop)
{
    const QList<QSizeF> sizes{{120, 28}, {90, 34}, {110, 20}};
    const QList<SarnFlowRow> rows = sarn::flowRows(sizes, 298, 7);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).height, 34);
    EXPECT_EQ(sarn::flowHeight(rows, 8), 34 + 8 + 20);
    // The second item starts at 120 + 7 = 127, and the third wraps to 34 + 8 = 42, below the
    // tallest item of the first row.
    const QList<QPointF> positions = sarn::flowPositions(rows, sizes.size(), 7, 8);
    EXPECT_EQ(positions, (QList<QPointF>{{0, 0}, {127, 0}, {0, 42}}));
}

TEST(FlowLayout, aChildWiderThanTheWidthIsPlacedAtTheLeadingEdgeAtFullWidth)
{
    const QList<SarnFlowRow> rows = sarn::flowRows(widths({150}), 100, 7);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).items.at(0).size.width(), 150);
    EXPECT_EQ(sarn::flowPositions(rows, 1, 7, 8), (QList<QPointF>{{0, 0}}));
}

TEST(FlowLayout, anOpenWidthWrapsAtThreeHundredTwenty)
{
    // 160 + 7 + 153 is exactly 320, so even an item 1 wide has to start a second row.
    EXPECT_EQ(rowLengths(sarn::flowRows(widths({160, 153, 1}), sarn::flowOpenWidth, 7)),
              (QList<qsizetype>{2, 1}));
}

} // namespace flowlayout_test
