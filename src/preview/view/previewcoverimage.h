// A decoded image fitted into the item without distortion and centred, scaled smoothly once per
// size rather than on every frame.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class PreviewCoverImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit PreviewCoverImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // Where the image lands inside the item, in item coordinates; empty without an image.
    QRectF fittedRect() const;

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
    QImage m_scaled;
};
