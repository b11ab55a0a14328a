/*
 * A layout takes two steps: each entry's height is estimated from the column width, then place()
 * puts the entries one by one into the shortest column. Both steps derive the width from the same
 * two functions, so estimated heights and final frames agree. The order is the input's own unless
 * a job is present, when mixedOrder() supplies it. The skeleton takes the same path, so its
 * columns match the grid's at equal width.
 */
#include "gallerymasonry.h"

#include <algorithm>
#include <cmath>

namespace sarn::gallery {

int columnCount(double availableWidth)
{
    const int n = int(std::floor((availableWidth + gridSpacing) / 230.0));
    if (n < 2)
        return 1;
    // Four columns would fit from a width of 900, since (900 + 20) / 230 is 4, but widths from 900
    // up to 980 still get three.
    if (n > 3)
        return availableWidth < 980 ? 3 : 4;
    return n;
}

double columnWidth(double availableWidth, int columns)
{
    // At least one column avoids a division by zero. For 980 and 4 columns the width is (980 − 60)
    // / 4 = 230.
    const int n = std::max(1, columns);
    return std::max(1.0, (availableWidth - gridSpacing * (n - 1)) / n);
}

double itemCellHeight(double columnWidth, double displayAspectRatio)
{
    // The ratio must be above zero; SarnGalleryItem::displayAspectRatio() keeps it between 0.62
    // and 1.95. At width 230 and ratio 1.95 the quotient is about 118, so the minimum of 132
    // applies.
    return std::max(132.0, columnWidth / displayAspectRatio);
}

double jobCellHeight(double columnWidth)
{
    return std::max(230.0, 1.02 * columnWidth);
}

bool shouldLoadMore(int index, int count)
{
    return count <= 8 || index >= count - 8;
}

namespace {

bool precedes(const SarnGalleryMasonryEntry &a, const QList<uint> &aID,
              const SarnGalleryMasonryEntry &b, const QList<uint> &bID)
{
    // The distant past sits before every real date.
    const qint64 aTime = a.createdAt ? a.createdAt->toMSecsSinceEpoch() : INT64_MIN;
    const qint64 bTime = b.createdAt ? b.createdAt->toMSecsSinceEpoch() : INT64_MIN;
    if (aTime != bTime)
        return aTime > bTime;
    return std::lexicographical_compare(aID.begin(), aID.end(), bID.begin(), bID.end());
}

SarnGalleryMasonryLayout place(const QList<double> &heights, const QList<int> &order,
                               double availableWidth)
{
    SarnGalleryMasonryLayout layout;
    layout.columns = columnCount(availableWidth);
    layout.columnWidth = columnWidth(availableWidth, layout.columns);
    QList<double> columnHeights(layout.columns, 0.0);
    layout.cells.reserve(order.size());
    for (int position = 0; position < order.size(); ++position) {
        // Heights 200, 300 and 100 in two columns: the first two cards start at 0, the third goes
        // under the first at 220. The columns then stand at 340 and 320, and the layout height is
        // 320.
        const auto shortest = std::min_element(columnHeights.begin(), columnHeights.end());
        const int column = int(shortest - columnHeights.begin());
        const double height = heights.at(order.at(position));
        SarnGalleryMasonryCell cell;
        cell.source = order.at(position);
        cell.index = position;
        cell.column = column;
        cell.frame = QRectF(column * (layout.columnWidth + gridSpacing), *shortest,
                            layout.columnWidth, height);
        layout.cells.append(cell);
        *shortest += height + gridSpacing;
    }
    const double tallest = *std::max_element(columnHeights.begin(), columnHeights.end());
    // Every filled column ends with a spare gap, which is taken off here; an empty list would give
    // −20 and is raised to 0.
    layout.height = std::max(0.0, tallest - gridSpacing);
    return layout;
}

} // namespace

QList<int> mixedOrder(const QList<SarnGalleryMasonryEntry> &entries)
{
    QList<QList<uint>> ids;
    ids.reserve(entries.size());
    // Composing makes equivalent spellings of an id compare equal. Code points are compared
    // because UTF-16 units would sort characters above U+FFFF before some below it. Doing this
    // once per entry spares the comparator the conversion.
    for (const SarnGalleryMasonryEntry &entry : entries)
        ids.append(entry.id.normalized(QString::NormalizationForm_C).toUcs4());
    QList<int> order(entries.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return precedes(entries.at(a), ids.at(a), entries.at(b), ids.at(b));
    });
    return order;
}

SarnGalleryMasonryLayout layoutMasonry(const QList<SarnGalleryMasonryEntry> &entries,
                                       double availableWidth)
{
    const double width = columnWidth(availableWidth, columnCount(availableWidth));
    QList<double> heights;
    heights.reserve(entries.size());
    bool hasJob = false;
    for (const SarnGalleryMasonryEntry &entry : entries) {
        hasJob = hasJob || entry.isJob;
        heights.append(entry.isJob ? jobCellHeight(width)
                                   : itemCellHeight(width, entry.displayAspectRatio));
    }
    QList<int> order;
    if (hasJob) {
        order = mixedOrder(entries);
    } else {
        order.resize(entries.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
    }
    return place(heights, order, availableWidth);
}

SarnGalleryMasonryLayout layoutSkeleton(double availableWidth)
{
    static const QList<double> ratios{0.86, 1.28, 0.72, 1.55, 1.0,  0.68,
                                      1.34, 0.92, 1.7,  0.76, 1.12, 0.82};
    const double width = columnWidth(availableWidth, columnCount(availableWidth));
    QList<double> heights;
    QList<int> order;
    for (int i = 0; i < ratios.size(); ++i) {
        heights.append(itemCellHeight(width, ratios.at(i)));
        order.append(i);
    }
    return place(heights, order, availableWidth);
}

} // namespace sarn::gallery
