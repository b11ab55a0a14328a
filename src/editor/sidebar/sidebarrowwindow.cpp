/*
 * Walks the column once from top to bottom, choosing the rows to make and adding up the room of
 * the others. The setters describe the column, keepHeight() feeds back real heights, and shown()
 * only reads. Kept heights go by key and outlive setRows().
 */
#include "sidebarrowwindow.h"

#include <algorithm>

void SidebarRowWindow::setRows(const QList<Row> &rows)
{
    m_rows = rows;
}

void SidebarRowWindow::setKindHeights(const QHash<QString, double> &heights, double fallback)
{
    m_kindHeights = heights;
    m_fallbackHeight = fallback;
}

bool SidebarRowWindow::keepHeight(const QString &key, double height)
{
    const auto kept = m_keptHeights.constFind(key);
    if (kept != m_keptHeights.cend() && *kept == height)
        return false;
    m_keptHeights.insert(key, height);
    return true;
}

double SidebarRowWindow::height(const Row &row) const
{
    if (const auto kept = m_keptHeights.constFind(row.key); kept != m_keptHeights.cend())
        return *kept;
    return m_kindHeights.value(row.kind, m_fallbackHeight);
}

SidebarRowWindow::Shown SidebarRowWindow::shown(double top, double bottom,
                                                const QSet<QString> &kept) const
{
    Shown shown;
    double y = 0;
    // Where the last row made ends, with the spacing after it; the column's top before any.
    double madeEnd = 0;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        const Row &row = m_rows.at(index);
        const double rowHeight = height(row);
        // Both ends are inclusive: a row that just touches the range is made.
        if ((y + rowHeight >= top && y <= bottom) || kept.contains(row.key)) {
            shown.rows.append(index);
            // With rows of 50, spacing 10 and only rows 0 and 3 made, row 3 gets 180 - 60 = 120.
            shown.spaceBefore.append(y - madeEnd);
            shown.heights.append(rowHeight);
            madeEnd = y + rowHeight + m_spacing;
        }
        y += rowHeight + m_spacing;
    }
    // The column puts its spacing between the last row made and the room after it.
    const double end = m_rows.isEmpty() ? 0 : y - m_spacing;
    // madeEnd already includes a spacing, so with the last of those four rows made this is 230 -
    // 240, raised to 0.
    shown.spaceAfter = shown.rows.isEmpty() ? end : std::max(0.0, end - madeEnd);
    return shown;
}
