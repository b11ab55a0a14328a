/*
 * Reduces a document to the state of its active version and answers small lookups on its JSON. The
 * reduction starts from the session metadata's merge of root and active entry, settles the
 * identifier, selects the tool schema, empties the history and strips asset keys from the
 * configuration. The schema must be in place before the last step, which takes the asset keys from
 * its controls. The preview search is separate and walks any JSON tree.
 */
#include "activeversion.h"

#include "jsonvalues.h"
#include "numbertext.h"
#include "sessionmetadata.h"

#include <QQueue>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

constexpr int kPreviewSearchLimit = 2000;

} // namespace

bool isPreviewImageDataURL(const QString &text)
{
    // Only the prefix is tested, so the payload may be empty or malformed.
    // "data:image/jpg;base64,AAAA" passes, while an SVG or a parameter before ";base64" does not.
    static const QRegularExpression pattern(u"^data:image/(png|jpe?g|webp);base64,"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

std::optional<QString> untrimmedStringValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Booleans take the number path too; null, arrays and objects give no text.
    if (value.isDouble() || value.isBool())
        return numberObjectText(value);
    return std::nullopt;
}

QString documentHistoryEntryID(const QJsonObject &entry, qsizetype index)
{
    return SarnSessionMetadata::historyEntryID(entry, index);
}

std::optional<qsizetype> historyEntryIndex(const std::optional<QString> &identifier,
                                           const QJsonArray &entries)
{
    if (!identifier)
        return std::nullopt;
    const QString wanted = identifier->trimmed();
    // An entry that is not an object reads as an empty one and is still identified by its
    // position, so the array must not be compacted first.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (documentHistoryEntryID(entries.at(i).toObject(), i) == wanted)
            return i;
    }
    return std::nullopt;
}

std::optional<QJsonObject> activeHistoryEntry(const QJsonObject &root)
{
    const auto index = SarnSessionMetadata::activeHistoryIndex(root);
    if (!index)
        return std::nullopt;
    // An active entry that is not an object comes back as an empty object, not as absent.
    return root.value(u"history").toArray().at(*index).toObject();
}

std::optional<QString> assetControlKey(const QJsonValue &descriptor)
{
    if (!descriptor.isObject())
        return std::nullopt;
    const QJsonObject object = descriptor.toObject();
    const auto type = jsonStringValue(object.value(u"type"));
    if (!type || type->toLower() != u"asset"_s)
        return std::nullopt;
    // The key as stored, the way "cfg" entries are keyed.
    return untrimmedStringValue(object.value(u"key"));
}

QJsonObject activeVersionDocumentObject(const QJsonObject &root)
{
    QJsonObject reduced = SarnSessionMetadata::activeVersionObject(root);
    // The entry's own id wins, then the root's, then an explicit null. Without an active entry the
    // merged value stays as it was.
    if (const auto entry = activeHistoryEntry(root)) {
        const auto identifier = jsonStringValue(entry->value(u"id"));
        const auto rootIdentifier = jsonStringValue(root.value(u"activeVersionId"));
        if (identifier)
            reduced.insert(u"activeVersionId"_s, *identifier);
        else if (rootIdentifier)
            reduced.insert(u"activeVersionId"_s, *rootIdentifier);
        else
            reduced.insert(u"activeVersionId"_s, QJsonValue(QJsonValue::Null));
    }

    // Metadata is read from the merged code, not directly from the root's, so the schema follows
    // the active version.
    const auto metadata = SarnSessionMetadata::embeddedMetadata(
        jsonStringValue(reduced.value(u"code")).value_or(QString()));
    if (const auto schema = SarnSessionMetadata::toolSchemaObject(reduced, metadata))
        reduced.insert(u"toolSchema"_s, *schema);

    reduced.insert(u"history"_s, QJsonArray());
    reduced.remove(u"defaults"_s);

    const QJsonValue schema = reduced.value(u"toolSchema");
    if (schema.isObject() && schema.toObject().value(u"controls").isArray()) {
        QSet<QString> assetKeys;
        for (const QJsonValue &descriptor : schema.toObject().value(u"controls").toArray()) {
            if (const auto key = assetControlKey(descriptor))
                assetKeys.insert(*key);
        }
        const QJsonValue cfgValue = reduced.value(u"cfg");
        if (!assetKeys.isEmpty() && cfgValue.isObject()) {
            // This is a copy, so the stripped configuration has to be put back.
            QJsonObject cfg = cfgValue.toObject();
            for (const QString &key : std::as_const(assetKeys))
                cfg.remove(key);
            reduced.insert(u"cfg"_s, cfg);
        }
    }
    return reduced;
}

std::optional<QString> embeddedPreviewDataURL(const QJsonValue &value)
{
    if (!value.isObject() && !value.isArray())
        return std::nullopt;
    static const QString kPreviewKeys[] = {u"posterDataUrl"_s, u"previewDataUrl"_s, u"thumbnail"_s};
    QQueue<QJsonValue> queue;
    queue.enqueue(value);
    int examined = 0;
    // Only objects and arrays are queued, so plain values do not count toward the limit. A shallow
    // preview beats a deep one: in {"a":{"thumbnail":X},"previewDataUrl":Y}, with both valid, the
    // root is examined first and Y is returned.
    while (!queue.isEmpty() && examined < kPreviewSearchLimit) {
        ++examined;
        const QJsonValue current = queue.dequeue();
        if (current.isObject()) {
            const QJsonObject object = current.toObject();
            // The list order is the priority within one object; a value that fails the test lets
            // the next key be tried.
            for (const QString &key : kPreviewKeys) {
                const QJsonValue candidate = object.value(key);
                if (candidate.isString() && isPreviewImageDataURL(candidate.toString()))
                    return candidate.toString();
            }
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                if (it.value().isObject() || it.value().isArray())
                    queue.enqueue(it.value());
            }
        } else if (current.isArray()) {
            for (const QJsonValue &element : current.toArray()) {
                if (element.isObject() || element.isArray())
                    queue.enqueue(element);
            }
        }
    }
    return std::nullopt;
}

} // namespace sarn
