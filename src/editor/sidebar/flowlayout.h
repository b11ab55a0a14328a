// Rows that wrap like the words of a paragraph (the word list's chips): children left to right,
// a new row when the next one would pass the width, every child at its own ideal size.
#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

struct SarnFlowItem
{
    qsizetype index = 0; // the child's place among the container's children
    QSizeF size;         // its ideal size

    bool operator==(const SarnFlowItem &) const = default;
};

struct SarnFlowRow
{
    QList<SarnFlowItem> items;
    double height = 0; // the tallest item's

    bool operator==(const SarnFlowRow &) const = default;
};

namespace sarn {

// The width a container takes when it is offered none.
inline constexpr double flowOpenWidth = 320;

// A child that ends exactly at the width stays in its row; one wider than the width gets a row
// of its own and is never shrunk.
QList<SarnFlowRow> flowRows(const QList<QSizeF> &sizes, double width, double spacing);
// The rows' heights with rowSpacing between them; 0 without rows.
double flowHeight(const QList<SarnFlowRow> &rows, double rowSpacing);
// Each child's top-left corner, by child index, from the origin; rows start at the leading edge
// and items share their row's top.
QList<QPointF> flowPositions(const QList<SarnFlowRow> &rows, qsizetype childCount, double spacing,
                             double rowSpacing);

} // namespace sarn
