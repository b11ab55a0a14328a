// The size the preview window asks for around a cover image: the cover fitted into 1100 x 820,
// the header's 72 added to the height, and never smaller than 680 x 480.
#pragma once

#include <QSizeF>

namespace sarn {

QSizeF preferredPreviewSize(const QSizeF &coverSize);

} // namespace sarn
