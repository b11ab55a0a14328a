// A document's thumbnail drawn from what its summary holds: the cover image on a card, else the
// document icon, else a drawn page. The document's title is never drawn.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

namespace sarn {

// A transparent picture of the given size (at 72 dots per inch, so that a point is a pixel).
QImage drawThumbnail(const std::optional<QImage> &cover, const std::optional<QImage> &documentIcon,
                     QSize size);

} // namespace sarn
