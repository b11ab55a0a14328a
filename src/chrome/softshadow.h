// The soft drop shadow of an opaque rounded rectangle, drawn on every scene graph backend (the
// software one runs no shader effects): a small picture of the blurred shape, made once per
// look, stretched over the item as a nine-patch. The part under the shape is left out, since
// the shape covers it.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// How far a blur of this radius reaches beyond the shape's edge, in points: three standard
// deviations of a Gaussian whose deviation is half the radius, as a view shadow's radius means.
double softShadowReach(double blurRadius);

// The blurred shape as a nine-patch, at the device pixel ratio: an odd square whose middle row
// and column are the parts that stretch; the shape's edge lies one reach inside the picture's
// and the shadow is the colour, premultiplied, at full strength inside the shape.
QImage softShadowImage(double cornerRadius, double blurRadius, const QColor &color,
                       double devicePixelRatio);

} // namespace sarn

class SarnSoftShadow : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SoftShadow)
    // clang-format off
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY lookChanged)
    // clang-format on

public:
    explicit SarnSoftShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);

Q_SIGNALS:
    void lookChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void changeLook();

    QColor m_color = Qt::transparent;
    double m_cornerRadius = 0;
    double m_blurRadius = 0;
    bool m_lookChanged = true;
};
