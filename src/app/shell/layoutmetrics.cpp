#include "layoutmetrics.h"

#include <QPointF>

using namespace Qt::Literals::StringLiterals;

namespace {

// Written so that a value that is not a number takes the bound: a width from a half-built
// window must never leave an empty range or a NaN inset.
double atLeast(double value, double floor)
{
    return value >= floor ? value : floor;
}

double atMost(double value, double ceiling)
{
    return value <= ceiling ? value : ceiling;
}

double clampedIntoSidebarLimits(double width)
{
    return atMost(atLeast(width, SarnViewerLayoutMetrics::minimumSidebarWidth),
                  SarnViewerLayoutMetrics::maximumSidebarWidth);
}

// The space the preview leaves beside a shown sidebar: its width plus the gaps around it.
constexpr double sidebarGutter = 28;
// The preview area's smallest width beside a shown sidebar.
constexpr double minimumPreviewWidth = 448;

} // namespace

namespace sarn {

bool sidebarPlacementIsTrailing(const QString &storedText)
{
    return storedText == "trailing"_L1;
}

double sidebarPlacementInwardOffset(SarnSidebarPlacement placement)
{
    return placement == SarnSidebarPlacement::Trailing ? -11 : 11;
}

Qt::Edge sidebarPlacementEdge(SarnSidebarPlacement placement)
{
    return placement == SarnSidebarPlacement::Trailing ? Qt::RightEdge : Qt::LeftEdge;
}

Qt::Alignment sidebarPlacementTopAlignment(SarnSidebarPlacement placement)
{
    return Qt::AlignTop |
           (placement == SarnSidebarPlacement::Trailing ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment sidebarPlacementBottomAlignment(SarnSidebarPlacement placement)
{
    return Qt::AlignBottom |
           (placement == SarnSidebarPlacement::Trailing ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment sidebarPlacementOppositeTopAlignment(SarnSidebarPlacement placement)
{
    return Qt::AlignTop |
           (placement == SarnSidebarPlacement::Trailing ? Qt::AlignLeft : Qt::AlignRight);
}

QPointF sidebarPlacementTopUnitPoint(SarnSidebarPlacement placement)
{
    return placement == SarnSidebarPlacement::Trailing ? QPointF(1, 0) : QPointF(0, 0);
}

} // namespace sarn

namespace SarnViewerLayoutMetrics {

SarnViewerWidthRange sidebarWidthRange(std::optional<double> windowWidth)
{
    double upper = maximumSidebarWidth;
    if (windowWidth)
        upper = atLeast(atMost(0.48 * *windowWidth, maximumSidebarWidth), minimumSidebarWidth);
    return {minimumSidebarWidth, upper};
}

double clampedSidebarWidth(double width, std::optional<double> windowWidth)
{
    const SarnViewerWidthRange range = sidebarWidthRange(windowWidth);
    return atMost(atLeast(width, range.lower), range.upper);
}

SarnViewerContentInsets previewInsets(bool sidebarShown, bool isTrailing, double sidebarWidth)
{
    // The canvas starts below the top bar with or without the sidebar: the bar holds the menus
    // and the title, and a page drawn under them would hide both.
    if (!sidebarShown)
        return {topBarClearance, compactInset, compactInset, compactInset};
    const double sidebarSide = clampedIntoSidebarLimits(sidebarWidth) + sidebarGutter;
    return {topBarClearance, expandedInset, isTrailing ? expandedInset : sidebarSide,
            isTrailing ? sidebarSide : expandedInset};
}

SarnViewerContentInsets sidebarInsets(bool isTrailing)
{
    return {topBarClearance, expandedInset, isTrailing ? 0 : expandedInset,
            isTrailing ? expandedInset : 0};
}

SarnViewerSize minimumWindowSize(bool sidebarShown, double sidebarWidth)
{
    if (!sidebarShown)
        return {360, 390};
    const double width = clampedIntoSidebarLimits(sidebarWidth) + minimumPreviewWidth;
    return {width > 760 ? width : 760, 520};
}

SarnViewerSize aspectFitSize(std::optional<double> aspectRatio, double width, double height)
{
    const double boxWidth = atLeast(width, 1);
    const double boxHeight = atLeast(height, 1);
    if (!aspectRatio || !(*aspectRatio > 0))
        return {boxWidth, boxHeight};
    const double ratio = *aspectRatio;
    const double fittedHeight = boxWidth / ratio;
    if (fittedHeight > boxHeight)
        return {atLeast(boxHeight * ratio, 1), boxHeight};
    return {boxWidth, atLeast(fittedHeight, 1)};
}

} // namespace SarnViewerLayoutMetrics
