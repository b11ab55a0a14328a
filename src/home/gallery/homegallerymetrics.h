// The gallery's layout numbers for its QML: the skeleton's card frames, laid out by the same
// column rule and placement as the grid.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HomeGalleryMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The twelve skeleton cards' frames for this width, as rects.
    Q_INVOKABLE QVariantList skeletonFrames(double availableWidth) const;
    Q_INVOKABLE double skeletonHeight(double availableWidth) const;
};
