// FlowLayout for QML: places its children by the wrapping rows of flowlayout.h at their implicit
// sizes and takes the rows' height; without a width of its own it is 320 wide. Rows are computed
// afresh at every change of a child, nothing is kept between passes.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class SarnFlowLayoutItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FlowLayout)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged)

public:
    explicit SarnFlowLayoutItem(QQuickItem *parent = nullptr);

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    double rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(double rowSpacing);

Q_SIGNALS:
    void spacingChanged();
    void rowSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    double m_spacing = 7;
    double m_rowSpacing = 8;
};
