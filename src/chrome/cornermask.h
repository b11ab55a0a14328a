// Rounded corners for what a rectangle clips square: at each corner the piece outside a quarter
// circle, painted in the colour of the surface beneath and laid over the content
// (RoundedCorners.qml places the four). Qt Quick clips to rectangles only, and the software
// scene graph runs no mask shaders; a card on a plain panel needs nothing more.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sarn {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// One corner's piece, `size` device pixels square: opaque `color` outside the quarter circle
// whose centre is the square's inner corner (antialiased along the arc), transparent inside.
QImage cornerMaskImage(int size, Corner corner, const QColor &color);

} // namespace sarn

class SarnCornerMask : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CornerMask)
    // clang-format off
    // 0 top left, 1 top right, 2 bottom left, 3 bottom right; the item is the corner's square.
    Q_PROPERTY(int corner READ corner WRITE setCorner NOTIFY lookChanged)
    // The surface's colour around the rounded shape; drawn opaque.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    // clang-format on

public:
    explicit SarnCornerMask(QQuickItem *parent = nullptr);

    int corner() const { return int(m_corner); }
    void setCorner(int corner);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    sarn::Corner m_corner = sarn::Corner::TopLeft;
    QColor m_color = Qt::black;
};
