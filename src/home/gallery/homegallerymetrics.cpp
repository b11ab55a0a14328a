/*
 * Answers QML from one skeleton layout, so the frames and the height agree for the same width; a
 * width below 1 counts as 1.
 */
#include "homegallerymetrics.h"

#include "gallerymasonry.h"

QVariantList HomeGalleryMetrics::skeletonFrames(double availableWidth) const
{
    QVariantList frames;
    for (const SarnGalleryMasonryCell &cell :
         sarn::gallery::layoutSkeleton(std::max(1.0, availableWidth)).cells)
        frames.append(cell.frame);
    return frames;
}

double HomeGalleryMetrics::skeletonHeight(double availableWidth) const
{
    return sarn::gallery::layoutSkeleton(std::max(1.0, availableWidth)).height;
}
