#include "previewpanelsize.h"

#include <algorithm>
#include <cmath>

namespace sarn {

QSizeF preferredPreviewSize(const QSizeF &coverSize)
{
    // A cover less than a point high is sized by its width alone.
    const double ratio =
        coverSize.height() >= 1 ? coverSize.width() / coverSize.height() : coverSize.width();
    if (std::isnan(ratio) || ratio < 0.1)
        return {680, 892};
    const double cardHeight = 1100 / ratio;
    if (cardHeight <= 820)
        return {1100, std::max(cardHeight + 72, 480.0)};
    return {std::max(ratio * 820, 680.0), 892};
}

} // namespace sarn
