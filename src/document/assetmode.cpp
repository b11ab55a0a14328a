// The words, labels, prompts and file extensions of the asset modes, the one table of them, and
// how names and counts map onto them.

#include "assetmode.h"

#include "assetitem.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// One row of the table in vocabulary(). Rows are filled by position and nearly every member is a
// QString, so two swapped values still compile: keep the member order and the initialiser order
// the same.
struct ModeVocabulary
{
    SarnAssetMode mode;
    QString rawValue;
    QString label;
    QString symbolName;
    // adjustedAssetMode() compares SarnAssetItem::kind with these words spelled out as literals,
    // so a changed kind word has to change there too.
    QString itemKind;
    QString pickerPrompt;
    QString pickerMessage;
    // What an asset field of the mode shows: when empty, and as the kind of its files; and the
    // extensions (no dot) it takes.
    QString dropTitle;
    QString dropHint;
    QString fieldKindTitle;
    QStringList fileExtensions;
};

// Finds the mode's row by a linear search of a table built on the first call. The reference points
// into static storage, so it stays valid after the call, and the accessors below copy one member
// out of it.
const ModeVocabulary &vocabulary(SarnAssetMode mode)
{
    // Declared before the table because three rows (None, SingleImage and MultiImage) copy it
    // while the table is being initialised.
    static const QStringList imageExtensions{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s,
                                             u"gif"_s, u"bmp"_s, u"heic"_s, u"heif"_s};
    static const ModeVocabulary table[] = {
        {SarnAssetMode::None, u"none"_s, u"None"_s, u"circle"_s, u"asset"_s, u"Choose"_s,
         u"Choose an asset for this Sarn."_s, u"Add image"_s,
         u"Drop a png, jpg, webp or gif file."_s, u"Image"_s, imageExtensions},
        {SarnAssetMode::SingleImage, u"single-image"_s, u"Single image"_s, u"photo"_s, u"image"_s,
         u"Add Image"_s, u"Choose one image asset for this Sarn."_s, u"Add image"_s,
         u"Drop a png, jpg, webp or gif file."_s, u"Image"_s, imageExtensions},
        {SarnAssetMode::MultiImage, u"multi-image"_s, u"Image set"_s, u"square.grid.2x2"_s,
         u"image"_s, u"Add Images"_s, u"Choose image assets for this Sarn."_s, u"Add images"_s,
         u"Drop png, jpg, webp or gif files."_s, u"Images"_s, imageExtensions},
        {SarnAssetMode::Svg,
         u"svg"_s,
         u"SVG"_s,
         u"scribble.variable"_s,
         u"svg"_s,
         u"Add SVG"_s,
         u"Choose one SVG asset for this Sarn."_s,
         u"Add SVG"_s,
         u"Drop an svg file."_s,
         u"SVG"_s,
         {u"svg"_s}},
        {SarnAssetMode::Model3d,
         u"model3d"_s,
         u"3D model"_s,
         u"cube.transparent"_s,
         u"model3d"_s,
         u"Add Model"_s,
         u"Choose one GLB or GLTF asset for this Sarn."_s,
         u"Add model"_s,
         u"Drop a glb or gltf file."_s,
         u"3D Model"_s,
         {u"glb"_s, u"gltf"_s}},
        {SarnAssetMode::Video,
         u"video"_s,
         u"Video"_s,
         u"video.fill"_s,
         u"video"_s,
         u"Add Video"_s,
         u"Choose one video asset for this Sarn."_s,
         u"Add video"_s,
         u"Drop an mp4, mov or webm file."_s,
         u"Video"_s,
         {u"mp4"_s, u"m4v"_s, u"mov"_s, u"qt"_s, u"webm"_s}},
        {SarnAssetMode::Audio,
         u"audio"_s,
         u"Audio"_s,
         u"waveform"_s,
         u"audio"_s,
         u"Add Audio"_s,
         u"Choose one audio asset for this Sarn."_s,
         u"Add audio"_s,
         u"Drop an mp3, wav, ogg, m4a, aac or flac file."_s,
         u"Audio"_s,
         {u"mp3"_s, u"wav"_s, u"ogg"_s, u"oga"_s, u"m4a"_s, u"aac"_s, u"flac"_s}},
    };
    // Matching on the stored mode, not using the enum value as an index, lets the rows stand in an
    // order of their own.
    for (const ModeVocabulary &entry : table) {
        if (entry.mode == mode)
            return entry;
    }
    // A value without a row reads as the None row, which therefore has to stay first.
    return table[0];
}

// The mode words shared by the lenient readers; "image" and the image-set words are left to
// each caller, because they differ there.
std::optional<SarnAssetMode> sharedModeWord(const QString &word)
{
    // The comparisons are exact, so callers pass a word already trimmed and lower-cased: "SVG"
    // would not match here.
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
    // Searches the same table that assetModeRawValue() reads, so what one writes the other reads
    // back. A mode missing from this list could be written but not read. " SVG" is absent here,
    // though assetModeFromLenientName() takes it as Svg.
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
    // Only the words that differ between callers are tested above. "3d-model" is resolved by the
    // shared list to Model3d, while "none", an empty text and an unknown word all end as None.
    return sharedModeWord(word).value_or(SarnAssetMode::None);
}

SarnAssetMode assetModeFromControlAssetKind(const QString &kind, std::optional<qint64> maxItems)
{
    const QString word = kind.trimmed().toLower();
    if (word == u"multi-image" || word == u"image-set")
        return SarnAssetMode::MultiImage;
    // The limit decides, not the number of items held. An absent limit counts as 1, so "image"
    // with no limit or with 1 is SingleImage and with 2 is MultiImage; 0 or a negative limit also
    // gives SingleImage. The explicit set words above ignore the limit.
    if (word == u"single-image" || word == u"image")
        return maxItems.value_or(1) < 2 ? SarnAssetMode::SingleImage : SarnAssetMode::MultiImage;
    return sharedModeWord(word).value_or(SarnAssetMode::SingleImage);
}

QString assetFieldKind(const QString &modeName, qsizetype itemCount)
{
    // None stands for unrecognised text as well as "none", and only there does the count matter: 1
    // item gives "image", 2 give "image-set". A recognised "single-image" stays "image" even with
    // 3 items.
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
    // For the remaining modes the raw value is also the field kind, so going through the mode
    // turns an alias into its standard word: "3d-model" becomes "model3d".
    return assetModeRawValue(assetModeFromLenientName(modeName));
}

QString assetModeName(const QString &fieldKind, qsizetype itemCount)
{
    const QString word = fieldKind.trimmed().toLower();
    if (word == u"multi-image" || word == u"image-set")
        return u"multi-image"_s;
    // Aliases are reduced to the raw value here, so "model-3d" comes back as "model3d" whatever
    // the count is.
    if (const auto mode = sharedModeWord(word))
        return assetModeRawValue(*mode);
    // Everything else, "image" and unknown kinds included, is taken as images and goes by the
    // count: "image" with 3 items gives "multi-image", and with 0 or 1 gives "single-image".
    return itemCount < 2 ? u"single-image"_s : u"multi-image"_s;
}

SarnAssetMode adjustedAssetMode(SarnAssetMode mode, const QList<SarnAssetItem> &items)
{
    // Has to come first: std::all_of is true for an empty list, which would then pass as a set of
    // images, and items.front() below needs at least one item.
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
    // None, like an image set that now holds something other than images, has its mode worked out
    // again from the items below.
    case SarnAssetMode::None:
        break;
    // These modes are kept whatever the items are: Video stays Video even if the list now holds
    // two images.
    case SarnAssetMode::SingleImage:
    case SarnAssetMode::Svg:
    case SarnAssetMode::Model3d:
    case SarnAssetMode::Video:
    case SarnAssetMode::Audio:
        return mode;
    }
    // Reached with images only when the mode was None: 1 image gives SingleImage, 2 give
    // MultiImage.
    if (allImages)
        return items.size() == 1 ? SarnAssetMode::SingleImage : SarnAssetMode::MultiImage;
    // At least one item is not an image here, and the first item alone decides: video followed by
    // image gives Video.
    const QString &first = items.front().kind;
    if (first == u"video")
        return SarnAssetMode::Video;
    if (first == u"audio")
        return SarnAssetMode::Audio;
    if (first == u"svg")
        return SarnAssetMode::Svg;
    if (first == u"model3d")
        return SarnAssetMode::Model3d;
    // Also the result for a mixed list that starts with an image, such as image then svg, and for
    // a first item of an unknown kind.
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

QString assetModeDropTitle(SarnAssetMode mode)
{
    return vocabulary(mode).dropTitle;
}

QString assetModeDropHint(SarnAssetMode mode)
{
    return vocabulary(mode).dropHint;
}

QString assetModeFieldKindTitle(SarnAssetMode mode)
{
    return vocabulary(mode).fieldKindTitle;
}

QStringList assetModeFileExtensions(SarnAssetMode mode)
{
    return vocabulary(mode).fileExtensions;
}

} // namespace sarn
