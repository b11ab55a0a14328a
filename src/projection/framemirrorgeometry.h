// The shape and size of the frame mirror window: the ratio it keeps, the least content size it
// may be given, the size it opens at on a screen, and where its frame may sit on that screen.
// Sizes are in device-independent pixels; frames in the desktop's coordinates, y down.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace sarn {

inline constexpr double frameMirrorDefaultAspectRatio = 16.0 / 9.0;
inline constexpr double frameMirrorMinimumAspectRatio = 0.05;
inline constexpr double frameMirrorMaximumAspectRatio = 20;
// The long side the window opens with.
inline constexpr double frameMirrorPreferredLongSide = 800;
// How far the window keeps from the edges of its screen's usable area.
inline constexpr double frameMirrorScreenMargin = 20;

// The ratio the mirror keeps: a finite ratio above 0 limited to 0.05 ... 20, anything else 16/9.
double frameMirrorStoredAspectRatio(double ratio);

// The least content size for a width-over-height ratio: the long side 260, the ratio taken
// within 0.05 ... 20.
QSizeF frameMirrorMinimumContentSize(double ratio);

// The content size the window opens at for a ratio and a preferred long side (at least 280),
// never larger than the screen's usable area (visibleFrame) less 56 on each axis (at least
// 360 x 280), nor than 1144 x 744 without a screen; never scaled up.
QSizeF frameMirrorFittedContentSize(const std::optional<QRectF> &visibleFrame, double ratio,
                                    double preferredLongSide);

// The frame kept inside the usable area with the screen margin; when it is larger than the area
// the right and top limits win. Unchanged without a screen.
QRectF frameMirrorClampedFrame(const QRectF &frame, const std::optional<QRectF> &visibleFrame);

// The ratio of the mirrored frame: the canvas's own ratio when it has one, else the custom
// render size's, else the measured render size's, else the document's ratio (16/9 without a
// document). A candidate that is not finite or not above 0 gives the fallback unchanged.
double frameMirrorAspectRatio(std::optional<double> documentRatio,
                              std::optional<double> previewRatio,
                              std::optional<QSizeF> customOutputSize,
                              std::optional<QSizeF> measuredRenderSize);

} // namespace sarn
