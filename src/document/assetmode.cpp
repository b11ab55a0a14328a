// The words, labels and prompts of the asset modes, and how names and counts map onto them.

#include "assetstate.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

struct ModeVocabulary
{
    SarnAssetMode mode;
    QString rawValue;
    QString label;
    QString symbolName;
    QString itemKind;
    QString pickerPrompt;
    QString pickerMessage;
};

const ModeVocabulary &vocabulary(SarnAssetMode mode)
{
    static const ModeVocabulary table[] = {
        {SarnAssetMode::None, u"none"_s, u"None"_s, u"circle"_s, u"asset"_s, u"Choose"_s,
         u"Choose an asset for this Sarn."_s},
        {SarnAssetMode::SingleImage, u"single-image"_s, u"Single image"_s, u"photo"_s, u"image"_s,
         u"Add Image"_s, u"Choose one image asset for this Sarn."_s},
        {SarnAssetMode::MultiImage, u"multi-image"_s, u"Image set"_s, u"square.grid.2x2"_s,
         u"image"_s, u"Add Images"_s, u"Choose image assets for this Sarn."_s},
        {SarnAssetMode::Svg, u"svg"_s, u"SVG"_s, u"scribble.variable"_s, u"svg"_s, u"Add SVG"_s,
         u"Choose one SVG asset for this Sarn."_s},
        {SarnAssetMode::Model3d, u"model3d"_s, u"3D model"_s, u"cube.transparent"_s, u"model3d"_s,
         u"Add Model"_s, u"Choose one GLB or GLTF asset for this Sarn."_s},
        {SarnAssetMode::Video, u"video"_s, u"Video"_s, u"video.fill"_s, u"video"_s, u"Add Video"_s,
         u"Choose one video asset for this Sarn."_s},
        {SarnAssetMode::Audio, u"audio"_s, u"Audio"_s, u"waveform"_s, u"audio"_s, u"Add Audio"_s,
         u"Choose one audio asset for this Sarn."_s},
    };
    for (const ModeVocabulary &entry : table) {
        if (entry.mode == mode)
            return entry;
    }
    return table[0];
}

// The mode words shared by the lenient readers; "image" and the image-set words are left to
// each caller, because they differ there.
std::optional<SarnAssetMode> sharedModeWord(const QString &word)
{
    if (word == u"svg")
        return SarnAssetMode::Svg;
    if (word == u"model3d" || word == u"model-3d" || word == u"3d-model")
        return SarnAssetMode::Model3d;
    if (word == u"video")
        return SarnAssetMode::Video;
    if (word == u"audio")
        return SarnAssetMode::Audio;
    return std::nullopt;
}

} // namespace

QString assetModeRawValue(SarnAssetMode mode)
{
    return vocabulary(mode).rawValue;
}

std::optional<SarnAssetMode> assetModeFromRawValue(const QString &text)
{
    for (SarnAssetMode mode :
         {SarnAssetMode::None, SarnAssetMode::SingleImage, SarnAssetMode::MultiImage,
          SarnAssetMode::Svg, SarnAssetMode::Model3d, SarnAssetMode::Video, SarnAssetMode::Audio}) {
        if (vocabulary(mode).rawValue == text)
            return mode;
    }
    return std::nullopt;
}

SarnAssetMode assetModeFromLenientName(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"single-image" || word == u"image")
        return SarnAssetMode::SingleImage;
    if (word == u"multi-image" || word == u"image-set" || word == u"images")
        return SarnAssetMode::MultiImage;
    return sharedModeWord(word).value_or(SarnAssetMode::None);
}

SarnAssetMode assetModeFromControlAssetKind(const QString &kind, std::optional<qint64> maxItems)
{
    const QString word = kind.trimmed().toLower();
    if (word == u"multi-image" || word == u"image-set")
        return SarnAssetMode::MultiImage;
    if (word == u"single-image" || word == u"image")
        return maxItems.value_or(1) < 2 ? SarnAssetMode::SingleImage : SarnAssetMode::MultiImage;
    return sharedModeWord(word).value_or(SarnAssetMode::SingleImage);
}

QString assetFieldKind(const QString &modeName, qsizetype itemCount)
{
    switch (assetModeFromLenientName(modeName)) {
    case SarnAssetMode::None:
        return itemCount < 2 ? u"image"_s : u"image-set"_s;
    case SarnAssetMode::SingleImage:
        return u"image"_s;
    case SarnAssetMode::MultiImage:
        return u"image-set"_s;
    case SarnAssetMode::Svg:
    case SarnAssetMode::Model3d:
    case SarnAssetMode::Video:
    case SarnAssetMode::Audio:
        break;
    }
    return assetModeRawValue(assetModeFromLenientName(modeName));
}

QString assetModeName(const QString &fieldKind, qsizetype itemCount)
{
    const QString word = fieldKind.trimmed().toLower();
    if (word == u"multi-image" || word == u"image-set")
        return u"multi-image"_s;
    if (const auto mode = sharedModeWord(word))
        return assetModeRawValue(*mode);
    return itemCount < 2 ? u"single-image"_s : u"multi-image"_s;
}

SarnAssetMode adjustedAssetMode(SarnAssetMode mode, const QList<SarnAssetItem> &items)
{
    if (items.isEmpty())
        return SarnAssetMode::None;
    const bool allImages = std::all_of(items.cbegin(), items.cend(),
                                       [](const auto &item) { return item.kind == u"image"; });
    switch (mode) {
    case SarnAssetMode::MultiImage:
        // A set reduced to one image stays a set.
        if (allImages)
            return mode;
        break;
    case SarnAssetMode::None:
        break;
    case SarnAssetMode::SingleImage:
    case SarnAssetMode::Svg:
    case SarnAssetMode::Model3d:
    case SarnAssetMode::Video:
    case SarnAssetMode::Audio:
        return mode;
    }
    if (allImages)
        return items.size() == 1 ? SarnAssetMode::SingleImage : SarnAssetMode::MultiImage;
    const QString &first = items.front().kind;
    if (first == u"video")
        return SarnAssetMode::Video;
    if (first == u"audio")
        return SarnAssetMode::Audio;
    if (first == u"svg")
        return SarnAssetMode::Svg;
    if (first == u"model3d")
        return SarnAssetMode::Model3d;
    return SarnAssetMode::SingleImage;
}

QString assetModeLabel(SarnAssetMode mode)
{
    return vocabulary(mode).label;
}

QString assetModeSymbolName(SarnAssetMode mode)
{
    return vocabulary(mode).symbolName;
}

QString assetModeItemKind(SarnAssetMode mode)
{
    return vocabulary(mode).itemKind;
}

QString assetModePickerPrompt(SarnAssetMode mode)
{
    return vocabulary(mode).pickerPrompt;
}

QString assetModePickerMessage(SarnAssetMode mode)
{
    return vocabulary(mode).pickerMessage;
}

} // namespace sarn
