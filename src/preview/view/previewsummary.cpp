#include "previewsummary.h"

#include <document/activeversion.h>
#include <document/documentpreview.h>
#include <document/numbertext.h>
#include <document/texttools.h>
#include <imaging/imagedecoding.h>

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only a prefix of the text is ever shown: decoding no more than can hold the characters kept
// keeps a document of many megabytes from being turned into text whole.
constexpr qsizetype kDecodedPrefixBytes = 8 * 1024 * 1024;

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

// A version identifier as text: a text unchanged, a number as its decimal text.
std::optional<QString> identifierText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return sarn::numberObjectText(value);
    return std::nullopt;
}

std::optional<QJsonObject> activeVersion(const QJsonObject &root)
{
    const QJsonValue history = root.value(u"history"_s);
    if (!history.isArray())
        return std::nullopt;
    const QJsonArray versions = history.toArray();
    if (versions.isEmpty())
        return std::nullopt;
    for (const QJsonValue &version : versions) {
        if (!version.isObject())
            return std::nullopt;
    }
    const auto wanted = identifierText(root.value(u"activeVersionId"_s));
    for (const QJsonValue &version : versions) {
        // Both absent matches too: a document without an active identifier shows the first
        // version that has none.
        if (identifierText(version.toObject().value(u"id"_s)) == wanted)
            return version.toObject();
    }
    return versions.last().toObject();
}

std::optional<QString> documentTitle(const QJsonObject &merged)
{
    for (const QString &key : {u"fileBaseName"_s, u"title"_s, u"name"_s}) {
        if (auto title = nonEmptyText(merged.value(key)))
            return title;
    }
    const QJsonValue metadata = merged.value(u"metadata"_s);
    if (!metadata.isObject())
        return std::nullopt;
    for (const QString &key : {u"title"_s, u"name"_s}) {
        if (auto title = nonEmptyText(metadata.toObject().value(key)))
            return title;
    }
    return std::nullopt;
}

std::optional<QString> sideText(const QJsonObject &merged, const QString &key)
{
    if (auto text = SarnPreviewSummary::displayNumberText(merged.value(key)))
        return text;
    for (const QString &holder : {u"size"_s, u"canvas"_s, u"metadata"_s}) {
        const QJsonValue container = merged.value(holder);
        if (!container.isObject())
            continue;
        if (auto text = SarnPreviewSummary::displayNumberText(container.toObject().value(key)))
            return text;
    }
    return std::nullopt;
}

std::optional<QString> dimensionsLine(const QJsonObject &merged)
{
    const QJsonValue resolution = merged.value(u"resolution"_s);
    // An automatic resolution follows the window: its width and height are placeholders (0), not
    // the canvas's size.
    const bool isAutomatic = resolution.toObject().value(u"mode"_s) == u"auto"_s;
    if (resolution.isObject() && !isAutomatic) {
        const QJsonObject sides = resolution.toObject();
        const auto width = SarnPreviewSummary::displayNumberText(sides.value(u"width"_s));
        const auto height =
            width ? SarnPreviewSummary::displayNumberText(sides.value(u"height"_s)) : std::nullopt;
        if (width && height)
            return *width + u" x "_s + *height;
    }
    const auto width = sideText(merged, u"width"_s);
    const auto height = sideText(merged, u"height"_s);
    if (width && height)
        return *width + u" x "_s + *height;
    return std::nullopt;
}

std::optional<QImage> coverImage(const QJsonValue &root)
{
    const auto dataURL = sarn::embeddedPreviewDataURL(root);
    if (!dataURL)
        return std::nullopt;
    // The first candidate decides: one that does not decode is not passed over for another.
    const auto bytes = SarnPreview::dataURLPayload(*dataURL);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return sarn::decodeCoverImage(*bytes);
}

QString shownText(const QByteArray &bytes)
{
    constexpr qsizetype limit = SarnPreviewSummary::textCharacterLimit;
    const bool isWhole = bytes.size() <= kDecodedPrefixBytes;
    QString text = QString::fromUtf8(isWhole ? bytes : bytes.left(kDecodedPrefixBytes));
    // Counting stops one past the limit: a huge text is not walked to its end.
    if (sarn::characterCount(text, limit + 1) > limit)
        return sarn::firstCharacters(text, limit) + SarnPreviewSummary::truncationMarker();
    if (isWhole)
        return text;
    // Characters of many bytes each: the prefix holds fewer than the limit, but it is not the
    // whole text. Its last character may be cut, so it goes.
    return sarn::firstCharacters(text, sarn::characterCount(text) - 1) +
           SarnPreviewSummary::truncationMarker();
}

} // namespace

SarnPreviewSummary SarnPreviewSummary::fromBytes(const QByteArray &bytes, const QJsonValue &parsed)
{
    if (!QByteArrayView(bytes).isValidUtf8())
        throw SarnPreviewReadError::notUTF8();
    SarnPreviewSummary preview;
    preview.text = shownText(bytes);
    if (!parsed.isObject())
        return preview;
    const QJsonObject merged = mergedRoot(parsed.toObject());
    preview.title = documentTitle(merged);
    preview.dimensions = dimensionsLine(merged);
    // Searched in the root as written: the merge adds no cover of its own.
    preview.image = coverImage(parsed);
    return preview;
}

QJsonObject SarnPreviewSummary::mergedRoot(const QJsonObject &root)
{
    const auto version = activeVersion(root);
    if (!version)
        return root;
    QJsonObject merged = root;
    for (const QString &key : {u"fileBaseName"_s, u"title"_s, u"name"_s, u"ratio"_s,
                               u"resolution"_s, u"width"_s, u"height"_s}) {
        const auto it = version->constFind(key);
        if (it != version->constEnd())
            merged.insert(key, it.value());
    }
    return merged;
}

std::optional<QString> SarnPreviewSummary::displayNumberText(const QJsonValue &value)
{
    if (value.isDouble() || value.isBool())
        return sarn::numberObjectText(value);
    return nonEmptyText(value);
}
