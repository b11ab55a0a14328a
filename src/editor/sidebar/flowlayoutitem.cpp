/*
 * Turns every change that can affect the arrangement into a request for one later pass. The
 * setters, child changes and width changes only call polish(), and updatePolish() then measures
 * the children, gets the rows and writes back positions, sizes and the implicit height.
 */
#include "flowlayoutitem.h"

#include "flowlayout.h"

SarnFlowLayoutItem::SarnFlowLayoutItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setImplicitWidth(sarn::flowOpenWidth);
}

void SarnFlowLayoutItem::setSpacing(double spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    polish();
    Q_EMIT spacingChanged();
}

void SarnFlowLayoutItem::setRowSpacing(double rowSpacing)
{
    if (qFuzzyCompare(m_rowSpacing, rowSpacing))
        return;
    m_rowSpacing = rowSpacing;
    polish();
    Q_EMIT rowSpacingChanged();
}

void SarnFlowLayoutItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        // Only implicit sizes are watched: updatePolish() sets the children's actual sizes itself,
        // so listening to those would make each pass ask for another.
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && data.item) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void SarnFlowLayoutItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The height has no part in the wrapping, and updatePolish() may change it through the
    // implicit height.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void SarnFlowLayoutItem::updatePolish()
{
    QList<QQuickItem *> children;
    QList<QSizeF> sizes;
    for (QQuickItem *child : childItems()) {
        // Hidden children take neither room nor spacing. Row indexes therefore count places in
        // this filtered list, not in childItems().
        if (!child->isVisible())
            continue;
        children.append(child);
        sizes.append({child->implicitWidth(), child->implicitHeight()});
    }
    const double available = width() > 0 ? width() : sarn::flowOpenWidth;
    const QList<SarnFlowRow> rows = sarn::flowRows(sizes, available, m_spacing);
    const QList<QPointF> positions =
        sarn::flowPositions(rows, children.size(), m_spacing, m_rowSpacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        QQuickItem *child = children.at(i);
        child->setPosition(positions.at(i));
        child->setSize(sizes.at(i));
    }
    setImplicitHeight(sarn::flowHeight(rows, m_rowSpacing));
}
