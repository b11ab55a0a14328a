#include "assetitem.h"

#include "assetjson_p.h"
#include "jsontext.h"
#include "jsontextwriter.h"
#include "jsonutf8text.h"
#include "jsonvalues.h"
#include "recordidentifier.h"

#include <QAnyStringView>
#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;
using sarn::assetjson::integerValue;
using sarn::assetjson::textValue;

namespace {

// Blank tests without building a trimmed copy of a (possibly huge) data URL.
bool isBlank(const QString &text)
{
    return QStringView(text).trimmed().isEmpty();
}

bool isBlank(const QByteArray &text)
{
    return QByteArrayView(text).trimmed().isEmpty();
}

// UTF-8 in a buffer of its own size: toUtf8 makes room for three bytes a character, and an item
// keeps its picture's bytes as long as the document is open.
QByteArray fittedUtf8(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.squeeze();
    return bytes;
}

// The data URL as a JSON string. A loaded one is ASCII, which the JSON value keeps as it is (one
// byte a character) when handed over as Latin-1; only other text goes through UTF-16.
QJsonValue dataUrlValue(const QByteArray &dataUrl)
{
    const bool ascii = std::none_of(dataUrl.cbegin(), dataUrl.cend(),
                                    [](char byte) { return uchar(byte) >= 0x80; });
    if (ascii)
        return QJsonValue(QLatin1StringView(dataUrl));
    return QJsonValue(QString::fromUtf8(dataUrl));
}

// Every member of an item's object but its data URL, which can be tens of megabytes.
QJsonObject itemMembersBesideData(const SarnAssetItem &item)
{
    QJsonObject object{
        {u"id"_s, item.id},     {u"kind"_s, item.kind},     {u"name"_s, item.name},
        {u"mime"_s, item.mime}, {u"mimeType"_s, item.mime}, {u"size"_s, item.size},
    };
    if (item.fieldKey && !item.fieldKey->isEmpty())
        object.insert(u"fieldKey"_s, *item.fieldKey);
    if (item.url && item.url->toUtf8() != item.dataUrl)
        object.insert(u"url"_s, *item.url);
    if (item.svgText && !item.svgText->isEmpty())
        object.insert(u"svgText"_s, *item.svgText);
    if (item.manifestJSON) {
        const QJsonValue manifest = sarn::parseJson(*item.manifestJSON);
        if (manifest.isObject() || manifest.isArray())
            object.insert(u"manifest"_s, manifest);
    }
    if (item.generationContext && !item.generationContext->isEmpty())
        object.insert(u"generationContext"_s, *item.generationContext);
    return object;
}

// The first key holding a non-blank string (trimmed) or a number (its decimal text).
std::optional<QString> firstText(const QJsonObject &object, std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        if (auto text = sarn::nonEmptyText(object.value(key)))
            return text;
    }
    return std::nullopt;
}

bool isImageOrSvg(const QString &kind)
{
    return kind == u"image" || kind == u"svg";
}

} // namespace

SarnAssetItem::SarnAssetItem(const QString &idText, const QString &kindText,
                             const std::optional<QString> &fieldKeyText, const QString &nameText,
                             const QString &mimeText, qint64 byteCount,
                             const QByteArray &dataUrlText, const std::optional<QString> &urlText,
                             const std::optional<QString> &svgSource,
                             const std::optional<QString> &manifestText,
                             const std::optional<QString> &context)
    : id(idText)
    , kind(kindText)
    , fieldKey(fieldKeyText)
    , name(nameText)
    , mime(mimeText)
    , size(std::max<qint64>(0, byteCount))
    , dataUrl(dataUrlText)
    , url(urlText)
    , svgText(svgSource)
    , manifestJSON(manifestText)
    , generationContext(context)
{}

std::optional<SarnAssetItem> SarnAssetItem::fromJsonObject(const QJsonValue &value,
                                                           const std::optional<QString> &fallback)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    SarnAssetItem item;
    item.kind = textValue(object, u"kind"_s).value_or(u"image"_s);
    item.name = firstText(object, {u"name"_s, u"fileName"_s, u"filename"_s}).value_or(u"Asset"_s);
    const auto urlCandidate =
        firstText(object, {u"url"_s, u"src"_s, u"objectUrl"_s, u"objectURL"_s});
    std::optional<QByteArray> dataUrl;
    for (const QString &key : {u"dataUrl"_s, u"dataURL"_s, u"data_url"_s}) {
        if ((dataUrl = sarn::nonEmptyUtf8Text(object, key)))
            break;
    }
    if (!dataUrl && urlCandidate && urlCandidate->startsWith(u"data:"_s))
        dataUrl = fittedUtf8(*urlCandidate);
    if (dataUrl)
        item.dataUrl = *dataUrl;
    // A data URL given as "url" is not kept twice.
    if (urlCandidate &&
        (!dataUrl || !QAnyStringView::equal(*urlCandidate, QUtf8StringView(*dataUrl))))
        item.url = urlCandidate;

    const QJsonValue manifest = object.value(u"manifest"_s);
    if (manifest.isObject() || manifest.isArray())
        item.manifestJSON = sarn::compactJsonText(manifest);

    if (auto id = textValue(object, u"id"_s))
        item.id = *id;
    else
        item.id = sarn::recordIdentifierText(sarn::newRecordIdentifier());
    item.fieldKey = textValue(object, u"fieldKey"_s);
    if (!item.fieldKey)
        item.fieldKey = fallback;
    item.mime = firstText(object, {u"mime"_s, u"mimeType"_s, u"contentType"_s})
                    .value_or(defaultMime(item.kind));
    auto size = integerValue(object.value(u"size"_s));
    if (!size)
        size = integerValue(object.value(u"sizeBytes"_s));
    item.size = std::max<qint64>(0, size.value_or(0));
    item.svgText = firstText(object, {u"svgText"_s, u"text"_s, u"outerHTML"_s});
    item.generationContext = textValue(object, u"generationContext"_s);
    return item;
}

QString SarnAssetItem::defaultMime(const QString &kind)
{
    if (kind == u"svg")
        return u"image/svg+xml"_s;
    if (kind == u"model3d")
        return u"model/gltf-binary"_s;
    if (kind == u"video")
        return u"video/mp4"_s;
    if (kind == u"audio")
        return u"audio/mpeg"_s;
    return u"image/png"_s;
}

QJsonObject SarnAssetItem::jsonObject() const
{
    QJsonObject object = itemMembersBesideData(*this);
    object.insert(u"dataUrl"_s, dataUrlValue(dataUrl));
    return object;
}

void SarnAssetItem::writeJson(sarn::JsonTextWriter &writer) const
{
    writer.object(itemMembersBesideData(*this),
                  {{u"dataUrl"_s, sarn::JsonTextWriter::Member([this](sarn::JsonTextWriter &data) {
                        data.utf8String(dataUrl);
                    })}});
}

SarnAssetItem SarnAssetItem::withFieldKey(const std::optional<QString> &key) const
{
    SarnAssetItem copy = *this;
    copy.fieldKey = key;
    copy.size = std::max<qint64>(0, size);
    return copy;
}

SarnAssetItem SarnAssetItem::resolved(const QList<SarnAssetItem> &against) const
{
    const SarnAssetItem *match = nullptr;
    if (!id.isEmpty()) {
        for (const SarnAssetItem &candidate : against) {
            if (candidate.id == id) {
                match = &candidate;
                break;
            }
        }
    }
    if (!match && !name.isEmpty()) {
        for (const SarnAssetItem &candidate : against) {
            const bool kindFits =
                candidate.kind == kind || candidate.kind == u"image" || kind == u"image";
            const bool sizeFits = candidate.size == 0 || size == 0 || candidate.size == size;
            if (candidate.name == name && kindFits && sizeFits) {
                match = &candidate;
                break;
            }
        }
    }
    if (!match)
        return *this;

    SarnAssetItem result = *this;
    if (kind == u"image" && !match->kind.isEmpty() && match->kind != u"image")
        result.kind = match->kind;
    if (name.isEmpty() || name == u"Asset")
        result.name = match->name;
    // A MIME type that is only the default of the old or the new kind says nothing about the
    // content, so an image placeholder turned video takes the video's type.
    const bool defaultMimeOnly = mime == defaultMime(kind) || mime == defaultMime(result.kind);
    if ((mime.isEmpty() || defaultMimeOnly) && !match->mime.isEmpty())
        result.mime = match->mime;
    if (size <= 0)
        result.size = match->size;
    // The same picture held in a field and in the items (as the editor writes every asset) is
    // kept once: a large document's data URL would be held twice for as long as it is open.
    if (dataUrl.isEmpty() || dataUrl == match->dataUrl)
        result.dataUrl = match->dataUrl;
    if (!url)
        result.url = match->url;
    if (!svgText)
        result.svgText = match->svgText;
    if (!manifestJSON)
        result.manifestJSON = match->manifestJSON;
    if (!generationContext)
        result.generationContext = match->generationContext;
    return result;
}

bool SarnAssetItem::hasSource() const
{
    return !isBlank(dataUrl) || (url && !isBlank(*url));
}

QString SarnAssetItem::formattedSize() const
{
    return sarn::formattedByteCount(size);
}

std::optional<QByteArray> SarnAssetItem::previewImageData() const
{
    if (!isImageOrSvg(kind))
        return std::nullopt;
    const QByteArrayView marker = "base64,";
    const qsizetype at = dataUrl.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Bytes of characters outside ASCII are refused by the strict decoder like any other.
    const QByteArray encoded = QByteArray::fromRawData(dataUrl.constData() + at + marker.size(),
                                                       dataUrl.size() - at - marker.size());
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QUrl> SarnAssetItem::imageURL() const
{
    if (!isImageOrSvg(kind) || !isBlank(dataUrl) || !url)
        return std::nullopt;
    const QString location = url->trimmed();
    if (location.isEmpty() || location.startsWith(u"data:"_s, Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl parsed(location, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.scheme().isEmpty())
        return parsed;
    return QUrl::fromLocalFile(location);
}

QString sarn::formattedByteCount(qint64 bytes)
{
    if (bytes == 1)
        return u"1 byte"_s;
    if (bytes < 1000)
        return QString::number(bytes) + u" bytes"_s;
    // Decimal units, as file sizes are shown on the desktop; never the user's number format.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
