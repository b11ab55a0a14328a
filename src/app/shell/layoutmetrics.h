// Where the controls sidebar sits and how wide it may be, and the sizes of the preview area and
// the main window that follow from it. Pure functions, any thread.
#pragma once

#include <document/sidebarplacement.h>

#include <QPointF>
#include <QString>

#include <optional>

namespace sarn {

inline const QString sidebarPlacementStorageKey = QStringLiteral("SarnViewerSidebarPlacement");
constexpr SarnSidebarPlacement defaultSidebarPlacement = SarnSidebarPlacement::Leading;

// A stored text: only exactly "trailing" is trailing.
bool sidebarPlacementIsTrailing(const QString &storedText);
// Horizontal offset towards the window's inside: +11 leading, -11 trailing.
double sidebarPlacementInwardOffset(SarnSidebarPlacement placement);
// The window edge the sidebar sits on; leading is the left edge.
Qt::Edge sidebarPlacementEdge(SarnSidebarPlacement placement);
// Top or bottom on the sidebar's side, and top on the other side.
Qt::Alignment sidebarPlacementTopAlignment(SarnSidebarPlacement placement);
Qt::Alignment sidebarPlacementBottomAlignment(SarnSidebarPlacement placement);
Qt::Alignment sidebarPlacementOppositeTopAlignment(SarnSidebarPlacement placement);
// The top corner on the sidebar's side as a unit point: (0, 0) leading, (1, 0) trailing.
QPointF sidebarPlacementTopUnitPoint(SarnSidebarPlacement placement);

} // namespace sarn

struct SarnViewerContentInsets
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;

    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }

    bool operator==(const SarnViewerContentInsets &) const = default;
};

struct SarnViewerSize
{
    double width = 0;
    double height = 0;

    bool operator==(const SarnViewerSize &) const = default;
};

// A closed range of sidebar widths, lower <= upper.
struct SarnViewerWidthRange
{
    double lower = 0;
    double upper = 0;

    bool operator==(const SarnViewerWidthRange &) const = default;
};

namespace SarnViewerLayoutMetrics {

inline const QString sidebarWidthKey = QStringLiteral("SarnViewerSidebarWidth");
constexpr double defaultSidebarWidth = 312;
constexpr double minimumSidebarWidth = 260;
constexpr double maximumSidebarWidth = 440;
constexpr double expandedInset = 16;
constexpr double compactInset = 3;
constexpr double toolbarTopInset = 12;
constexpr double toolbarHeight = 58;
// Where the editor's canvas and sidebar begin: below the top bar, whose window controls, menus
// and document title they must never cover.
constexpr double topBarClearance = 80;
constexpr double panelCornerRadius = 20;
constexpr double previewCornerRadius = 10;

SarnViewerWidthRange sidebarWidthRange(std::optional<double> windowWidth);
double clampedSidebarWidth(double width, std::optional<double> windowWidth);
SarnViewerContentInsets previewInsets(bool sidebarShown, bool isTrailing,
                                      double sidebarWidth = defaultSidebarWidth);
SarnViewerContentInsets sidebarInsets(bool isTrailing);
SarnViewerSize minimumWindowSize(bool sidebarShown, double sidebarWidth = defaultSidebarWidth);
SarnViewerSize aspectFitSize(std::optional<double> aspectRatio, double width, double height);

} // namespace SarnViewerLayoutMetrics
