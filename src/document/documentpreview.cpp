#include "documentpreview.h"

#include "activeversion.h"
#include "jsontext.h"
#include "numbertext.h"
#include "texttools.h"

#include <QJsonObject>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> nonEmptyString(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

std::optional<QString> documentTitle(const QJsonObject &root)
{
    const QJsonObject metadata = root.value(u"metadata"_s).toObject();
    for (const QJsonValue &candidate : {root.value(u"title"_s), root.value(u"name"_s),
                                        metadata.value(u"title"_s), metadata.value(u"name"_s)}) {
        if (auto title = nonEmptyString(candidate))
            return title;
    }
    return std::nullopt;
}

// One side of the size, looked up on the root and then in the objects that commonly hold it.
std::optional<QString> sideText(const QJsonObject &root, const QString &key)
{
    if (auto text = SarnPreview::dimensionText(root.value(key)))
        return text;
    for (const QString &holder : {u"size"_s, u"canvas"_s, u"metadata"_s}) {
        const QJsonValue container = root.value(holder);
        if (!container.isObject())
            continue;
        if (auto text = SarnPreview::dimensionText(container.toObject().value(key)))
            return text;
    }
    return std::nullopt;
}

QString cutText(const QString &text)
{
    constexpr qsizetype limit = SarnPreview::textCharacterLimit;
    // Counting stops one past the limit: a huge text is not walked to its end.
    if (sarn::characterCount(text, limit + 1) <= limit)
        return text;
    return sarn::firstCharacters(text, limit) + SarnPreview::truncationNotice();
}

} // namespace

QString SarnPreview::truncationNotice()
{
    return u"\n\n...\n\nPreview truncated for performance. The file loaded successfully."_s;
}

SarnPreview SarnPreview::fromDocument(const SarnDocument &document)
{
    SarnPreview preview;
    // Only a prefix is ever shown: decode no more than can hold the characters kept (a few
    // bytes each), not a whole document of many megabytes.
    constexpr qsizetype kDecodedPrefix = 8 * 1024 * 1024;
    preview.text = cutText(QString::fromUtf8(document.text.left(kDecodedPrefix)));
    std::optional<QJsonObject> parsedRoot = document.parsed.rootOf(document.text);
    if (!parsedRoot) {
        const QJsonValue parsed = sarn::parseJson(document.text);
        if (!parsed.isObject())
            return preview;
        parsedRoot = parsed.toObject();
    }
    const QJsonObject &root = *parsedRoot;

    preview.title = documentTitle(root);
    const auto width = sideText(root, u"width"_s);
    const auto height = sideText(root, u"height"_s);
    if (width && height)
        preview.dimensions = *width + u" x "_s + *height;
    if (const auto dataURL = sarn::embeddedPreviewDataURL(root)) {
        // An empty payload decodes, but holds no image.
        const auto bytes = dataURLPayload(*dataURL);
        if (bytes && !bytes->isEmpty())
            preview.imageData = *bytes;
    }
    return preview;
}

std::optional<QString> SarnPreview::dimensionText(const QJsonValue &value)
{
    if (value.isDouble() || value.isBool())
        return sarn::numberObjectText(value);
    return nonEmptyString(value);
}

std::optional<QByteArray> SarnPreview::dataURLPayload(const QString &dataURL)
{
    const qsizetype comma = dataURL.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray payload = QStringView(dataURL).sliced(comma + 1).toLatin1();
    // Qt's strict mode still accepts a payload without its padding; standard Base64 does not.
    if (payload.size() % 4 != 0)
        return std::nullopt;
    // Characters outside Latin-1 become '?', which the strict decoder rejects.
    auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(decoded.decoded);
}
