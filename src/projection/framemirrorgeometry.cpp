/*
 * Computes the mirror window's ratio, sizes and position from plain numbers, without touching a
 * window. The functions share the ratio limits from the header but do not call one another, so
 * each guards its own input. The two content size functions keep a long side and derive the other
 * side from the ratio.
 */
#include "framemirrorgeometry.h"

#include <algorithm>
#include <cmath>

double sarn::frameMirrorStoredAspectRatio(double ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        return frameMirrorDefaultAspectRatio;
    return std::clamp(ratio, frameMirrorMinimumAspectRatio, frameMirrorMaximumAspectRatio);
}

QSizeF sarn::frameMirrorMinimumContentSize(double ratio)
{
    constexpr double longSide = 260;
    // Written as a negated comparison so that NaN, which compares false with everything, lands
    // here with the too-small ratios instead of reaching the divisions below.
    if (!(ratio > frameMirrorMinimumAspectRatio))
        return {longSide * frameMirrorMinimumAspectRatio, longSide};
    if (ratio > frameMirrorMaximumAspectRatio)
        return {longSide, longSide / frameMirrorMaximumAspectRatio};
    if (ratio >= 1)
        return {longSide, longSide / ratio};
    return {longSide * ratio, longSide};
}

QSizeF sarn::frameMirrorFittedContentSize(const std::optional<QRectF> &visibleFrame, double ratio,
                                          double preferredLongSide)
{
    const double widthBudget = visibleFrame ? std::max(visibleFrame->width() - 56, 360.0) : 1144;
    const double heightBudget = visibleFrame ? std::max(visibleFrame->height() - 56, 280.0) : 744;
    const double longSide = std::max(preferredLongSide, 280.0);
    double width = longSide;
    double height = longSide;
    if (!(ratio > frameMirrorMinimumAspectRatio))
        width = frameMirrorMinimumAspectRatio * longSide;
    else if (ratio > frameMirrorMaximumAspectRatio)
        height = longSide / frameMirrorMaximumAspectRatio;
    else if (ratio >= 1)
        height = longSide / ratio;
    else
        width = ratio * longSide;
    width = std::max(width, 14.0);
    height = std::max(height, 14.0);
    // One factor for both sides keeps the ratio, and the 1.0 stops enlargement. For ratio 0.5 and
    // long side 800 on a 1000 x 700 area, 400 x 800 meets budgets of 944 x 644; the factor is
    // 0.805 and the result 322 x 644.
    const double factor = std::min({1.0, widthBudget / width, heightBudget / height});
    return {std::max(width * factor, 1.0), std::max(height * factor, 1.0)};
}

QRectF sarn::frameMirrorClampedFrame(const QRectF &frame, const std::optional<QRectF> &visibleFrame)
{
    if (!visibleFrame)
        return frame;
    const QRectF &area = *visibleFrame;
    // The right limit is applied last, so it wins: a frame 990 wide in an area from 0 to 1000 is
    // first put at 20, then at -10.
    double x = std::max(frame.x(), area.left() + frameMirrorScreenMargin);
    x = std::min(x, area.right() - frame.width() - frameMirrorScreenMargin);
    // With y down the top limit is the lower bound: applied last, it wins.
    double y = std::min(frame.y(), area.bottom() - frame.height() - frameMirrorScreenMargin);
    y = std::max(y, area.top() + frameMirrorScreenMargin);
    return {x, y, frame.width(), frame.height()};
}

double sarn::frameMirrorAspectRatio(std::optional<double> documentRatio,
                                    std::optional<double> previewRatio,
                                    std::optional<QSizeF> customOutputSize,
                                    std::optional<QSizeF> measuredRenderSize)
{
    const double fallback = documentRatio.value_or(frameMirrorDefaultAspectRatio);
    const auto quotient = [](const QSizeF &size) {
        // The floor of 1 avoids a division by zero; a size of 1920 x 0 gives 1920, which the final
        // clamp brings down to 20.
        return size.width() / std::max(size.height(), 1.0);
    };
    double candidate = fallback;
    // The first value present is chosen before it is checked, so a NaN previewRatio leads to the
    // fallback and not on to customOutputSize.
    if (previewRatio)
        candidate = *previewRatio;
    else if (customOutputSize)
        candidate = quotient(*customOutputSize);
    else if (measuredRenderSize)
        candidate = quotient(*measuredRenderSize);
    if (!std::isfinite(candidate) || candidate <= 0)
        return fallback;
    return std::clamp(candidate, frameMirrorMinimumAspectRatio, frameMirrorMaximumAspectRatio);
}
