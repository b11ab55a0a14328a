/*
 * Scores each card with a video by its visible share and its nearness to the viewport's vertical
 * middle, then sorts the scores and returns the leading ids.
 */
#include "gallerypreviewselection.h"

#include <algorithm>
#include <cmath>

namespace sarn::gallery {

std::optional<double> previewScore(const QRectF &frame, const QSizeF &viewport)
{
    const QRectF visible = frame.intersected(QRectF(QPointF(0, 0), viewport));
    if (visible.isEmpty() || visible.width() <= 1 || visible.height() <= 1)
        return std::nullopt;
    const double area = frame.width() * frame.height();
    const double visibleArea = visible.width() * visible.height();
    const double ratio = area <= 1 ? visibleArea : visibleArea / area;
    if (ratio <= 0.12)
        return std::nullopt;
    const double height = viewport.height();
    const double centreScore =
        1 - std::abs(frame.center().y() - height / 2) / std::max(1.0, height);
    // In a viewport 800 high, a fully visible card centred at 600 scores 2 + (1 − 200 / 800) =
    // 2.75. One centred on the top edge, half visible, scores 1 + 0.5 = 1.5. The whole frame's
    // centre counts, not that of the visible part.
    return 2 * ratio + std::max(0.0, centreScore);
}

QStringList selectPreviewVideos(const QList<SarnPreviewCandidate> &candidates,
                                const QSizeF &viewport, int most)
{
    struct Scored
    {
        double score;
        QString id;
    };
    QList<Scored> kept;
    for (const SarnPreviewCandidate &candidate : candidates) {
        if (!candidate.hasVideo)
            continue;
        if (const std::optional<double> score = previewScore(candidate.frame, viewport))
            kept.append({*score, candidate.id});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Scored &a, const Scored &b) { return a.score > b.score; });
    QStringList chosen;
    // A negative limit is treated as 0 and chooses nothing.
    for (qsizetype i = 0; i < std::min<qsizetype>(kept.size(), std::max(0, most)); ++i)
        chosen.append(kept.at(i).id);
    return chosen;
}

} // namespace sarn::gallery
