// The sizes and ratio a cloud-library save sends with its cover: the picture asked of the canvas
// (at most 960 px on its longer side, of the canvas's ratio) and the ratio stored with the item.
#pragma once

#include <app/window/mainwindowsettings.h>
#include <document/renderresolution.h>

#include <optional>

namespace sarn {

inline constexpr qint64 accountCoverImageMaxDimension = 960;

// The size for a ratio (width over height; raised to 0.01 when smaller); none without one.
std::optional<SarnRenderSize> accountCoverSize(std::optional<double> ratio);
// The canvas's ratio as the window shows it: the selected ratio, else the document's; a free
// ratio is the measured render size's.
std::optional<double> accountCanvasRatio(const SarnMainWindowSettings &settings);
// The picture asked of the canvas: a custom render size as it is, else accountCoverSize.
std::optional<SarnRenderSize> accountCoverOutputSize(const SarnMainWindowSettings &settings);
// The ratio uploaded when the cover carries none: the selected or document ratio's, else a
// custom render size's, else the canvas's.
std::optional<double> accountUploadAspectRatio(const SarnMainWindowSettings &settings);

} // namespace sarn
