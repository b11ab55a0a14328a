// The gallery's masonry: the column rule shared by the grid and its loading skeleton, the order
// of a mixed list of generation jobs and items (newest first), and the placement of every cell in
// the shortest column by its estimated height. Pure functions: the panel lays a list out once
// per change of the list or of the width, and shows only the cells that meet the viewport.
#pragma once

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace sarn::gallery {

inline constexpr double gridSpacing = 20;

// floor((W + 20) / 230): 1 below 2; above 3, 3 under 980 and 4 from 980.
int columnCount(double availableWidth);
// (W − 20 (n − 1)) / n, at least 1.
double columnWidth(double availableWidth, int columns);
// max(132, w ÷ aspect) for an item, max(230, 1.02 w) for a job.
double itemCellHeight(double columnWidth, double displayAspectRatio);
double jobCellHeight(double columnWidth);
// The last eight cells of the order ask for the next page; every cell when there are 8 or fewer.
bool shouldLoadMore(int index, int count);

} // namespace sarn::gallery

struct SarnGalleryMasonryEntry
{
    QString id; // the item's id, or the job's
    bool isJob = false;
    double displayAspectRatio = 1; // items only
    std::optional<QDateTime> createdAt;
};

struct SarnGalleryMasonryCell
{
    int source = 0; // position in the entries laid out
    int index = 0;  // position in the order (the next-page rule counts this)
    int column = 0;
    QRectF frame; // in the grid's coordinates, from its top-leading corner
};

struct SarnGalleryMasonryLayout
{
    int columns = 1;
    double columnWidth = 1;
    double height = 0;
    QList<SarnGalleryMasonryCell> cells; // in order
};

namespace sarn::gallery {

// The order of a list with at least one job: stable; a later date first; on equal dates the
// smaller id (scalar values of the composed texts); an unreadable date is the distant past.
// Gives positions into the entries.
QList<int> mixedOrder(const QList<SarnGalleryMasonryEntry> &entries);

// Items alone keep their order; with a job anywhere the whole list takes the mixed order. Each
// cell goes to the shortest column (the leftmost of equal ones).
SarnGalleryMasonryLayout layoutMasonry(const QList<SarnGalleryMasonryEntry> &entries,
                                       double availableWidth);

// The loading skeleton's twelve cards of fixed ratios, placed by the same rule.
SarnGalleryMasonryLayout layoutSkeleton(double availableWidth);

} // namespace sarn::gallery
