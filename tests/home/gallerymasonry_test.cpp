/*
 * Pins the numbers behind the gallery's masonry grid and its choice of preview videos. The grid
 * tests turn a width into a column count, a column width and cell heights; the layout tests
 * combine those with the order of the entries and check the resulting frames. The preview tests go
 * in two stages, first the score of one frame, then the pick among several candidates by that
 * score.
 */
#include <home/gallery/gallerydates.h>
#include <home/gallery/gallerymasonry.h>
#include <home/gallery/gallerypreviewselection.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::gallery;

namespace gallerymasonry_test {

TEST(GalleryGrid, countsColumnsAndWidthsByTheWidthRule)
{
    // The widths sit on both sides of the steps at 440, 670 and 980. The first two steps make
    // columns of 210, as in (670 - 40) / 3, but the fourth column waits until it can be 230, (980
    // - 60) / 4, so 979 still gives three.
    for (const auto &[width, columns] : std::initializer_list<std::pair<double, int>>{{1, 1},
                                                                                      {439, 1},
                                                                                      {440, 2},
                                                                                      {669, 2},
                                                                                      {670, 3},
                                                                                      {899, 3},
                                                                                      {979, 3},
                                                                                      {980, 4},
                                                                                      {2000, 4}}) {
        EXPECT_EQ(columnCount(width), columns) << width;
    }
    // The gaps of 20 come off first: (1000 - 3 * 20) / 4 = 235. A single column has no gap and
    // takes the full width.
    EXPECT_DOUBLE_EQ(columnWidth(1000, 4), 235);
    EXPECT_DOUBLE_EQ(columnWidth(1, 1), 1);
    EXPECT_DOUBLE_EQ(columnWidth(30, 2), 5);
}

TEST(GalleryGrid, estimatesCellHeightsWithTheirFloors)
{
    struct Case
    {
        double width;
        double aspect; // 0: a job
        double height;
    };
    // An item is width / aspect high, at least 132: 235 / 1.95 is about 120.5 and is raised. A job
    // is 1.02 times the width, at least 230: a width of 200 gives 204 and is raised, while 300
    // gives 306.
    for (const Case &c : std::initializer_list<Case>{{235, 1, 235},
                                                     {235, 1.95, 132},
                                                     {235, 0.62, 235 / 0.62},
                                                     {200, 1.95, 132},
                                                     {200, 1, 200},
                                                     {200, 0, 230},
                                                     {300, 0, 306}}) {
        const double height =
            c.aspect == 0 ? jobCellHeight(c.width) : itemCellHeight(c.width, c.aspect);
        EXPECT_NEAR(height, c.height, 1e-9) << c.width << " " << c.aspect;
    }
}

TEST(GalleryGrid, asksForTheNextPageFromTheLastEightCells)
{
    struct Case
    {
        int count;
        int firstAsking;
    };
    // Asking starts at count - 8, held at 0 for short lists: 20 cells start at index 12, and with
    // 5 cells even index 0 asks.
    for (const Case &c : std::initializer_list<Case>{{5, 0}, {8, 0}, {10, 2}, {20, 12}}) {
        for (int index = 0; index < c.count; ++index)
            EXPECT_EQ(shouldLoadMore(index, c.count), index >= c.firstAsking)
                << index << " of " << c.count;
    }
}

SarnGalleryMasonryEntry item(const QString &id, const QString &date = {}, double aspect = 1)
{
    return {id, false, aspect, sarn::parseGalleryDate(date)};
}
SarnGalleryMasonryEntry job(const QString &id, const QString &date = {})
{
    return {id, true, 1, sarn::parseGalleryDate(date)};
}

// mixedOrder returns positions in the input list; mapping them to ids keeps the expected orders
// readable.
QStringList orderOf(const QList<SarnGalleryMasonryEntry> &entries)
{
    QStringList ids;
    for (int position : mixedOrder(entries))
        ids.append(entries.at(position).id);
    return ids;
}

// Both descriptions of the order: newest first, ties by id in scalar order, undated last.
TEST(GalleryMasonryOrder, putsTheNewestFirstAndBreaksTiesByID)
{
    struct Case
    {
        const char *name;
        QList<SarnGalleryMasonryEntry> entries;
        QStringList order;
    };
    const QString at = u"2025-03-01T09:30:00Z"_s;
    // 10:30 at +01:00 is 09:30 UTC, so that case is a tie and the id decides. U+1F600 is stored in
    // UTF-16 as a pair starting with 0xD83D, which is below 0xFFFD, so comparing QString units
    // would reverse the scalar case.
    const QList<Case> cases{
        {"same date: the smaller id first, whatever the kind",
         {item(u"b"_s, at), job(u"a"_s, at)},
         {u"a"_s, u"b"_s}},
        {"a job a millisecond later comes first",
         {item(u"a"_s, at), job(u"z"_s, u"2025-03-01T09:30:00.001Z"_s)},
         {u"z"_s, u"a"_s}},
        {"a fraction counts",
         {item(u"a"_s, at), item(u"b"_s, u"2025-03-01T09:30:00.250Z"_s), job(u"j"_s)},
         {u"b"_s, u"a"_s, u"j"_s}},
        {"undated entries follow every dated one, by id",
         {job(u"b"_s), item(u"a"_s), item(u"c"_s), item(u"d"_s, at)},
         {u"d"_s, u"a"_s, u"b"_s, u"c"_s}},
        {"no zone, a date alone and an empty text are undated",
         {item(u"x"_s, u"2025-03-01T09:30:00"_s), item(u"w"_s, u"2025-03-01"_s),
          item(u"v"_s, u""_s), job(u"y"_s, at)},
         {u"y"_s, u"v"_s, u"w"_s, u"x"_s}},
        {"an offset is the same instant as its UTC time",
         {item(u"b"_s, u"2025-03-01T10:30:00+01:00"_s), item(u"a"_s, at), job(u"j"_s)},
         {u"a"_s, u"b"_s, u"j"_s}},
        {"scalars above the BMP sort after U+FFFD, unlike UTF-16 units",
         {item(u"\U0001F600"_s, at), item(u"\uFFFD"_s, at), job(u"j"_s)},
         {u"\uFFFD"_s, u"\U0001F600"_s, u"j"_s}},
        {"equal date and id keep their order (stable)",
         {job(u"same"_s, at), item(u"same"_s, at)},
         {u"same"_s, u"same"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orderOf(c.entries), c.order) << c.name;
    // The stable case keeps the job before the item.
    const QList<SarnGalleryMasonryEntry> same{job(u"same"_s, at), item(u"same"_s, at)};
    // Both ids read the same, so only the positions can show that the pair was not swapped.
    EXPECT_EQ(mixedOrder(same), (QList<int>{0, 1}));
}

// A width of 460 gives two columns of (460 - 20) / 2 = 220. Cells 0 and 1 take one column each and
// reach the same depth, and the tie sends cell 2 to the left.
TEST(GalleryMasonryLayout, dealsEachCellToTheShortestColumn)
{
    // Three equal items in two columns: 0 and 2 left, 1 right.
    const SarnGalleryMasonryLayout layout =
        layoutMasonry({item(u"0"_s), item(u"1"_s), item(u"2"_s)}, 460);
    ASSERT_EQ(layout.columns, 2);
    ASSERT_EQ(layout.cells.size(), 3);
    EXPECT_EQ(layout.cells.at(0).column, 0);
    EXPECT_EQ(layout.cells.at(1).column, 1);
    EXPECT_EQ(layout.cells.at(2).column, 0);
    // Cell 0 is 220 high and the gap is 20, so this one starts at 240. The layout ends at 240 +
    // 220 = 460, with no gap under the last cell.
    EXPECT_EQ(layout.cells.at(2).frame, QRectF(0, 240, 220, 220));
    EXPECT_DOUBLE_EQ(layout.height, 460);

    // Items alone keep the store's order, dates or not.
    const SarnGalleryMasonryLayout items = layoutMasonry(
        {item(u"old"_s, u"2020-01-01T00:00:00Z"_s), item(u"new"_s, u"2025-01-01T00:00:00Z"_s)},
        1000);
    EXPECT_EQ(items.cells.at(0).source, 0);
    // One job re-orders everything, newest first, and jobs are 1.02 w high (230 at least).
    const SarnGalleryMasonryLayout mixed =
        layoutMasonry({item(u"old"_s, u"2020-01-01T00:00:00Z"_s),
                       item(u"new"_s, u"2025-01-01T00:00:00Z"_s), job(u"j"_s)},
                      1000);
    // source is the position in the list passed in: new is 1, old is 0, and the undated job comes
    // last.
    EXPECT_EQ(mixed.cells.at(0).source, 1);
    EXPECT_EQ(mixed.cells.at(1).source, 0);
    EXPECT_EQ(mixed.cells.at(2).source, 2);
    EXPECT_DOUBLE_EQ(mixed.cells.at(2).frame.height(), 1.02 * 235);
    EXPECT_EQ(mixed.cells.at(2).index, 2);
}

TEST(GalleryMasonryLayout, laysTheSkeletonOutByTheSameRule)
{
    // One column keeps the twelve in order; ratio 1.7 at 210 is raised to 132.
    const SarnGalleryMasonryLayout narrow = layoutSkeleton(210);
    ASSERT_EQ(narrow.cells.size(), 12);
    // With a second column, cells 0 and 1 would both start at the top, so strictly growing tops
    // also prove that there is only one.
    for (int i = 1; i < 12; ++i)
        EXPECT_GT(narrow.cells.at(i).frame.top(), narrow.cells.at(i - 1).frame.top());
    EXPECT_DOUBLE_EQ(narrow.cells.at(8).frame.height(), 132);
    // Two columns: the first left, the second right.
    const SarnGalleryMasonryLayout two = layoutSkeleton(460);
    EXPECT_EQ(two.cells.at(0).column, 0);
    EXPECT_EQ(two.cells.at(1).column, 1);
}

// The score is twice the visible share of the card, plus 1, minus the vertical distance between
// the two middles in viewport heights. The first card is left of the centre and still gets the
// full 2 + 1 = 3, so horizontal distance does not count.
TEST(GalleryPreviews, scoreTheVisibleShareAndTheNearnessToTheMiddle)
{
    const QSizeF viewport(800, 600);
    struct Case
    {
        const char *name;
        QRectF frame;
        std::optional<double> score;
    };
    // The least share that scores lies above 12 % and at most at 13 %. It covers both directions:
    // the card at x 799 shows 1 of its 100 points across and gets no score. The 13 % card has its
    // middle at 587 + 50 = 637.
    const Case cases[] = {
        {"a whole card on the middle", {100, 200, 200, 200}, 3.0},
        // Its middle on the top edge: half seen, half a viewport from the middle.
        {"half a card over the top edge", {100, -100, 200, 200}, 1.0 + 0.5},
        {"12 % seen", {0, 600 - 12, 100, 100}, std::nullopt},
        {"13 % seen", {0, 600 - 13, 100, 100}, 2 * 0.13 + 1 - (637.0 - 300) / 600},
        {"one point seen across", {799, 200, 100, 100}, std::nullopt},
        {"below the viewport", {0, 700, 100, 100}, std::nullopt},
    };
    for (const Case &row : cases) {
        const std::optional<double> score = previewScore(row.frame, viewport);
        ASSERT_EQ(score.has_value(), row.score.has_value()) << row.name;
        if (score) {
            EXPECT_NEAR(*score, *row.score, 1e-9) << row.name;
        }
    }
}

TEST(GalleryPreviews, chooseAtMostSixOfTheBestVideoCards)
{
    const QSizeF viewport(1200, 600);
    QList<SarnPreviewCandidate> seven;
    // The seventh card ends at 900 + 140 = 1040, inside the 1200 viewport, so all seven are fully
    // visible and only the limit leaves one out.
    for (int i = 0; i < 7; ++i)
        seven.append({u"card-"_s + QString::number(i), QRectF(i * 150, 200, 140, 200), true});
    const QStringList chosen = selectPreviewVideos(seven, viewport);
    EXPECT_EQ(chosen.size(), 6);
    EXPECT_EQ(maxActivePreviewVideos, 6);

    // edge shows 50 of its 200 points and scores 0.5 + 1 - 350 / 600, about 0.92, against 3 for
    // middle. no-video is in full view but its flag rules it out, and hidden starts below the
    // viewport.
    QList<SarnPreviewCandidate> mixed{
        {u"edge"_s, QRectF(0, -150, 200, 200), true},
        {u"no-video"_s, QRectF(300, 200, 200, 200), false},
        {u"middle"_s, QRectF(600, 200, 200, 200), true},
        {u"hidden"_s, QRectF(0, 900, 200, 200), true},
    };
    EXPECT_EQ(selectPreviewVideos(mixed, viewport), (QStringList{u"middle"_s, u"edge"_s}));
    EXPECT_EQ(selectPreviewVideos(mixed, viewport, 1), QStringList{u"middle"_s});
    EXPECT_TRUE(selectPreviewVideos(mixed, viewport, 0).isEmpty());
}

} // namespace gallerymasonry_test
