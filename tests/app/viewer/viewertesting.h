// What the main window's GUI tests share: the sample files and the parts of a window shot.
#pragma once

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QString>

namespace sarn::test {

inline QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("SARN_SOURCE_ROOT")).filePath(relative);
}

// The part of the window shot an item covers.
inline QImage regionOf(const QImage &shot, const QQuickItem *item)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = shot.devicePixelRatio();
    return shot.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
}

} // namespace sarn::test
