// The runtime's "overlay-guides" report: where the editor draws the selected overlay's frame
// and handles over the canvas, in the page's pixels. The page draws none of them itself, so the
// tool's picture never holds them. The report comes from the page and is checked like any: a
// value out of its range, a handle of no known name or too many handles make no guides.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

struct SarnOverlayGuides
{
    struct Handle
    {
        // "nw", "ne", "sw", "se" or "rotate".
        QString name;
        QPointF centre;
        bool operator==(const Handle &) const = default;
    };

    // The frame before its rotation (degrees, clockwise about its centre).
    QRectF frame;
    double rotation = 0;
    double lineWidth = 1;
    double handleSize = 8;
    // Words being typed in the overlay: its frame alone.
    bool typing = false;
    QList<Handle> handles;

    // The report's "guides" member; none for null, and for anything that breaks its rules.
    static std::optional<SarnOverlayGuides> fromMessage(const QJsonValue &guides);

    bool operator==(const SarnOverlayGuides &) const = default;
};
