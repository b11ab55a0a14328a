// Where the projection canvas and its surfaces are in a view: the canvas rectangle the page and
// the surface editor both place it by (so the handles line up with what the page draws), and
// which surface a point of the canvas lies in.
#pragma once

#include "projectorstate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace sarn {

// The canvas within a layer of that size: inset from the edges by the state's inset (0.96 of
// the layer at an inset of 0.02 or less), of the state's ratio (else fallbackRatio, else the inset
// area's own) clamped to 0.05...20, centred.
QRectF projectionCanvasRect(const SarnProjectorState &state, const QSizeF &layerSize,
                            std::optional<double> fallbackRatio = std::nullopt);

// The first surface in list order whose quad (corners in walk order, even-odd rule) holds the
// point (normalised canvas coordinates); earlier surfaces win where quads overlap.
std::optional<QString> projectorSurfaceAt(const SarnProjectorState &state,
                                          const SarnProjectorPoint &point);

} // namespace sarn
