// Which cards of the gallery grid play their looping video preview once the grid has settled:
// the built cards that have a video and show more than 12 % of themselves in the viewport,
// the most visible and the nearest the viewport's middle first, six at most.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

struct SarnPreviewCandidate
{
    QString id;
    QRectF frame; // in the viewport's coordinates, its top-leading corner at (0, 0)
    bool hasVideo = false;
};

namespace sarn::gallery {

inline constexpr int maxActivePreviewVideos = 6;

// 2 × the visible share + max(0, 1 − |middle − H / 2| ÷ max(1, H)); none when the card does not
// qualify (no more than 1 point of it visible either way, or a share of 12 % or less).
std::optional<double> previewScore(const QRectF &frame, const QSizeF &viewport);

// The ids of the best-scored candidates with a video, at most `most`; equal scores keep the
// candidates' order.
QStringList selectPreviewVideos(const QList<SarnPreviewCandidate> &candidates,
                                const QSizeF &viewport, int most = maxActivePreviewVideos);

} // namespace sarn::gallery
