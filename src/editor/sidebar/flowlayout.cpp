/*
 * Breaks a list of sizes into rows that fit a width, then derives the total height and the item
 * positions from those rows. flowRows runs first; the other two take its result, and positions
 * should use the same spacing so that the items stay within the width.
 */
#include "flowlayout.h"

#include <algorithm>

namespace sarn {

QList<SarnFlowRow> flowRows(const QList<QSizeF> &sizes, double width, double spacing)
{
    QList<SarnFlowRow> rows;
    SarnFlowRow row;
    double rowWidth = 0;
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        const QSizeF size = sizes.at(index);
        // An empty row takes its first item whatever its width, so an oversized item stands alone.
        // With width 100 and spacing 10, items of 40 and 50 fill a row exactly; a following 30
        // would need 140 and starts the next.
        if (!row.items.isEmpty() && width < rowWidth + spacing + size.width()) {
            rows.append(row);
            row = {};
        }
        rowWidth = row.items.isEmpty() ? size.width() : rowWidth + spacing + size.width();
        row.height = std::max(row.height, size.height());
        row.items.append({index, size});
    }
    if (!row.items.isEmpty())
        rows.append(row);
    return rows;
}

double flowHeight(const QList<SarnFlowRow> &rows, double rowSpacing)
{
    double height = 0;
    for (const SarnFlowRow &row : rows)
        height += row.height;
    // Spacing lies between rows only: heights 20 and 30 with spacing 5 give 55.
    if (rows.size() > 1)
        height += rowSpacing * double(rows.size() - 1);
    return height;
}

QList<QPointF> flowPositions(const QList<SarnFlowRow> &rows, qsizetype childCount, double spacing,
                             double rowSpacing)
{
    QList<QPointF> positions(childCount);
    double y = 0;
    for (const SarnFlowRow &row : rows) {
        double x = 0;
        for (const SarnFlowItem &item : row.items) {
            // An index outside the child count is not written, but its width still moves the
            // following items along.
            if (item.index >= 0 && item.index < childCount)
                positions[item.index] = {x, y};
            x += item.size.width() + spacing;
        }
        y += row.height + rowSpacing;
    }
    return positions;
}

} // namespace sarn
