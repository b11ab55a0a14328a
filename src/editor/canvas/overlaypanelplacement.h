// Where the floating overlay options panel sits: its content hangs from the selected overlay's
// anchor, 18 points left of and above it, inside a transparent margin of 48 points that takes
// the content's shadow; the whole panel, margin included, stays 8 points inside the window.
// Window coordinates, origin at the top left.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

struct NativeOverlayOptionsPanelPlacement
{
    static constexpr double bleed = 48;
    static constexpr double overlap = 18;
    static constexpr double inset = 8;

    QRectF panelFrame;   // the content and its margin
    QRectF contentFrame; // what the panel shows

    // An empty bounds rectangle leaves the panel where the anchor puts it. A panel larger than
    // the bounds keeps its top and right edges inside them.
    static NativeOverlayOptionsPanelPlacement
    place(const QPointF &anchor, const QSizeF &contentSize, const QRectF &bounds);

    bool operator==(const NativeOverlayOptionsPanelPlacement &) const = default;
};
