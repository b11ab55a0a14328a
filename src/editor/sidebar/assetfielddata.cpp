#include "assetfielddata.h"

#include "assetedits.h"
#include "assetloader.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QVariantList>

#include <climits>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

const QString &anyFileContent()
{
    static const QString name = u"application/octet-stream"_s;
    return name;
}

std::optional<QMimeType> typeForExtension(const QString &extension)
{
    if (extension.isEmpty())
        return std::nullopt;
    return assetTypeForFileName(u"file."_s + extension);
}

QString dedupeKey(const QUrl &url)
{
    if (url.isLocalFile())
        return u"file:"_s + QDir::cleanPath(url.toLocalFile());
    return url.toString(QUrl::FullyEncoded);
}

bool isImageOrSvgKind(const QString &kind)
{
    return kind == u"image" || kind == u"svg";
}

} // namespace

QString assetPreviewSource(const SarnAssetItem &item)
{
    if (!isImageOrSvgKind(item.kind))
        return {};
    const bool ownContent =
        !item.dataUrl.trimmed().isEmpty() ||
        (item.url && item.url->trimmed().startsWith(u"data:"_s, Qt::CaseInsensitive));
    if (!ownContent || item.id.isEmpty())
        return {};
    return u"image://"_s + assetPreviewScheme.toString() + u"/"_s +
           QString::fromLatin1(QUrl::toPercentEncoding(item.id));
}

// The kind, limit and mode of a field are the ones the window loads its files with.
QString normalizedAssetKind(const SarnControl &control)
{
    return assetControlTarget(control).kind;
}

qint64 effectiveAssetMaxItems(const SarnControl &control)
{
    return assetControlTarget(control).limit;
}

SarnAssetMode assetFieldMode(const SarnControl &control)
{
    return assetControlTarget(control).mode;
}

bool isImageAssetKind(const SarnControl &control)
{
    const SarnAssetMode mode = assetFieldMode(control);
    return mode == SarnAssetMode::SingleImage || mode == SarnAssetMode::MultiImage ||
           mode == SarnAssetMode::None;
}

bool allowsMultipleAssets(const SarnControl &control)
{
    return control.assetMaxItems.value_or(0) > 1 ||
           assetFieldMode(control) == SarnAssetMode::MultiImage;
}

bool canAddMoreAssets(const SarnControl &control)
{
    return assetFieldMode(control) == SarnAssetMode::MultiImage &&
           control.assetItems.size() < effectiveAssetMaxItems(control);
}

QStringList assetModeContentTypes(SarnAssetMode mode)
{
    switch (mode) {
    case SarnAssetMode::None:
        return {anyFileContent()};
    case SarnAssetMode::SingleImage:
    case SarnAssetMode::MultiImage:
        return {u"image/*"_s};
    case SarnAssetMode::Svg: {
        const auto type = typeForExtension(u"svg"_s);
        return {type ? type->name() : u"image/*"_s};
    }
    case SarnAssetMode::Model3d: {
        QStringList types;
        for (const QString &extension : {u"glb"_s, u"gltf"_s}) {
            const auto type = typeForExtension(extension);
            types.append(type ? type->name() : anyFileContent());
        }
        return types;
    }
    case SarnAssetMode::Video:
        return {u"video/*"_s};
    case SarnAssetMode::Audio:
        return {u"audio/*"_s};
    }
    return {anyFileContent()};
}

QStringList acceptedAssetContentTypes(const SarnControl &control)
{
    const QStringList types = controlAcceptedMimeTypes(control);
    return types.isEmpty() ? assetModeContentTypes(assetFieldMode(control)) : types;
}

bool assetContentTypeConforms(const QString &type, const QString &accepted)
{
    const QMimeDatabase database;
    const QMimeType fileType = database.mimeTypeForName(type);
    if (!fileType.isValid())
        return false;
    if (accepted == anyFileContent())
        return true;
    if (accepted.endsWith(u"/*"_s))
        return mimeTypeConformsTo(fileType, QStringView(accepted).chopped(1));
    const QMimeType acceptedType = database.mimeTypeForName(accepted);
    return acceptedType.isValid() &&
           (fileType.inherits(acceptedType.name()) || acceptedType.inherits(fileType.name()));
}

SarnAssetDrop finishAssetDrop(const SarnControl &control, const QList<QUrl> &urls)
{
    const SarnAssetMode mode = assetFieldMode(control);
    const QStringList extensions = assetModeFileExtensions(mode);
    const QStringList accepted = acceptedAssetContentTypes(control);
    QSet<QString> seen;
    SarnAssetDrop drop;
    for (const QUrl &url : urls) {
        const QString key = dedupeKey(url);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!url.isLocalFile())
            continue;
        const QString extension = QFileInfo(url.toLocalFile()).suffix().trimmed().toLower();
        bool takes = extensions.contains(extension);
        if (!takes) {
            if (const auto type = typeForExtension(extension)) {
                takes = std::any_of(accepted.cbegin(), accepted.cend(), [&](const QString &name) {
                    return assetContentTypeConforms(type->name(), name);
                });
            }
        }
        if (takes)
            drop.urls.append(url);
    }
    drop.append = allowsMultipleAssets(control) && !control.assetItems.isEmpty();
    return drop;
}

QString formatPlaybackTime(double seconds)
{
    const double whole = std::floor(seconds);
    int count = 0;
    if (whole >= double(INT_MAX))
        count = INT_MAX;
    else if (whole > 0) // NaN fails this test too
        count = int(whole);
    return QString::number(count / 60) + u':' + QString::number(count % 60).rightJustified(2, u'0');
}

double displayedAudioTime(const std::optional<SarnAssetPlaybackState> &state, bool isScrubbing,
                          double scrubValue)
{
    if (!isScrubbing && state)
        return state->currentTime;
    return scrubValue;
}

double audioSliderUpperBound(const std::optional<SarnAssetPlaybackState> &state)
{
    return std::max(1.0, state ? state->duration : 0.0);
}

QString audioLengthText(const std::optional<SarnAssetPlaybackState> &state)
{
    if (state && state->duration > 0)
        return formatPlaybackTime(state->duration);
    return u"--:--"_s;
}

QString assetFileCardTitle(const SarnControl &control)
{
    if (control.assetItems.size() >= 2)
        return QString::number(control.assetItems.size()) + u" files"_s;
    return control.assetItems.isEmpty() ? QString() : control.assetItems.front().name;
}

QString assetFileCardSubtitle(const QString &kindTitle, qsizetype itemCount,
                              const QString &sizeText)
{
    if (itemCount == 1 && !sizeText.isEmpty())
        return kindTitle + u" · "_s + sizeText;
    return kindTitle;
}

QVariantMap assetPlaybackData(const std::optional<SarnAssetPlaybackState> &state)
{
    return {
        {u"hasState"_s, state.has_value()},
        {u"key"_s, state ? state->key : QString()},
        {u"playing"_s, state && state->playing},
        {u"currentTime"_s, state ? state->currentTime : 0.0},
        {u"duration"_s, state ? state->duration : 0.0},
        {u"lengthText"_s, audioLengthText(state)},
        {u"sliderTo"_s, audioSliderUpperBound(state)},
    };
}

std::optional<SarnAssetPlaybackState> assetPlaybackFromData(const QVariantMap &data)
{
    if (!data.value(u"hasState"_s).toBool())
        return std::nullopt;
    return SarnAssetPlaybackState(
        data.value(u"key"_s).toString(), data.value(u"playing"_s).toBool(),
        data.value(u"currentTime"_s).toDouble(), data.value(u"duration"_s).toDouble());
}

QVariantMap assetFieldData(const SarnControl &control,
                           const std::optional<SarnAssetPlaybackState> &playback)
{
    const SarnAssetMode mode = assetFieldMode(control);
    const bool multiple = allowsMultipleAssets(control);
    QVariantList items;
    for (qsizetype index = 0; index < control.assetItems.size(); ++index) {
        const SarnAssetItem &item = control.assetItems.at(index);
        items.append(QVariantMap{
            {u"id"_s, item.id},
            {u"index"_s, int(index)},
            {u"name"_s, item.name},
            {u"kind"_s, item.kind},
            {u"sizeText"_s, item.formattedSize()},
            {u"imageSource"_s, assetPreviewSource(item)},
        });
    }
    QString view = u"card"_s;
    if (control.assetItems.isEmpty())
        view = u"empty"_s;
    else if (isImageAssetKind(control))
        view = u"grid"_s;
    const QString sizeText =
        control.assetItems.size() == 1 ? control.assetItems.front().formattedSize() : QString();
    return {
        {u"key"_s, control.key},
        {u"label"_s, control.label},
        {u"mode"_s, assetModeRawValue(mode)},
        {u"view"_s, view},
        {u"symbol"_s, assetModeSymbolName(mode)},
        {u"emptyTitle"_s, assetModeDropTitle(mode)},
        {u"emptyHint"_s, assetModeDropHint(mode)},
        {u"kindTitle"_s, assetModeFieldKindTitle(mode)},
        {u"items"_s, items},
        {u"title"_s, assetFileCardTitle(control)},
        {u"subtitle"_s,
         assetFileCardSubtitle(assetModeFieldKindTitle(mode), control.assetItems.size(), sizeText)},
        {u"gridTooltip"_s,
         multiple ? u"Drop compatible images to add"_s : u"Drop an image to replace"_s},
        {u"cardTooltip"_s,
         multiple ? u"Drop compatible files to add"_s : u"Drop a compatible file to replace"_s},
        {u"allowsMultiple"_s, multiple},
        {u"canReplace"_s, !multiple},
        {u"canAddMore"_s, canAddMoreAssets(control)},
        {u"isAudio"_s, mode == SarnAssetMode::Audio},
        {u"playback"_s, assetPlaybackData(playback)},
    };
}

} // namespace sarn
