// The kind of the global asset slot, and how names, control kinds and item counts map onto it;
// the words each mode shows live in one table beside these functions.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct SarnAssetItem;

// The kind of the global asset slot.
enum class SarnAssetMode { None, SingleImage, MultiImage, Svg, Model3d, Video, Audio };

namespace sarn {

// "none", "single-image", "multi-image", "svg", "model3d", "video", "audio".
QString assetModeRawValue(SarnAssetMode mode);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnAssetMode> assetModeFromRawValue(const QString &text);
// Trimmed and lower-cased, with aliases ("image", "image-set", "images", "3d-model", …);
// anything unrecognised is None.
SarnAssetMode assetModeFromLenientName(const QString &text);
// The mode an asset control stands for; an unrecognised kind is SingleImage, and "image" is an
// image set when the control takes two items or more.
SarnAssetMode assetModeFromControlAssetKind(const QString &kind, std::optional<qint64> maxItems);
// The field kind ("image", "image-set", "svg", …) of a mode text holding itemCount items.
QString assetFieldKind(const QString &modeName, qsizetype itemCount);
// The raw mode value for a field kind holding itemCount items.
QString assetModeName(const QString &fieldKind, qsizetype itemCount);
// The mode to keep after the global item list changed to items.
SarnAssetMode adjustedAssetMode(SarnAssetMode mode, const QList<SarnAssetItem> &items);

// The mode's name, as the asset card's badge shows it.
QString assetModeLabel(SarnAssetMode mode);
QString assetModeSymbolName(SarnAssetMode mode);
// The kind loaded files must have in this mode ("asset" for None).
QString assetModeItemKind(SarnAssetMode mode);
QString assetModePickerPrompt(SarnAssetMode mode);
QString assetModePickerMessage(SarnAssetMode mode);
// What an empty asset field of the mode shows, and what its file card calls the kind of its
// files ("3D Model", "Images"); None reads as a single image.
QString assetModeDropTitle(SarnAssetMode mode);
QString assetModeDropHint(SarnAssetMode mode);
QString assetModeFieldKindTitle(SarnAssetMode mode);
// The file extensions an asset field of the mode takes, lower case without the dot; None reads
// as a single image.
QStringList assetModeFileExtensions(SarnAssetMode mode);

} // namespace sarn
