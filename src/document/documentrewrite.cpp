/*
 * Parses a document text into its root object, changes keys there, and writes the text again.
 * Changes go to the root and to the one entry of "history" that activeHistoryIndex picks; without
 * such an entry only the root changes. The longer writeDocumentText makes the same double change
 * while it streams the text, so the new value need not exist as a QJsonValue.
 */
#include "documentrewrite.h"

#include "documenterror.h"
#include "jsontext.h"
#include "sessionmetadata.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

SarnDocumentReadError unwritableNumber()
{
    return SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot,
                                 u"the document holds a number JSON cannot carry"_s);
}

} // namespace

QJsonObject readDocumentRoot(const QByteArray &utf8)
{
    JsonParseFailure failure;
    const QJsonValue root = parseJson(utf8, &failure);
    if (root.isUndefined()) {
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::NotJSON,
                                    failure.message + u" at offset "_s +
                                        QString::number(failure.offset));
    }
    // parseJson also returns arrays, so one at the top is refused here, as InvalidRoot and not as
    // NotJSON.
    if (!root.isObject())
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot);
    return root.toObject();
}

QJsonObject readDocumentRoot(const QString &text)
{
    return readDocumentRoot(text.toUtf8());
}

QByteArray writeDocumentText(const QJsonObject &root)
{
    const auto text = documentJsonBytes(root);
    if (!text)
        throw unwritableNumber();
    return *text;
}

QByteArray writeDocumentText(const QJsonObject &root, const QString &key,
                             const std::function<void(JsonTextWriter &)> &write,
                             qsizetype expectedSize, QList<WrittenMember> *written)
{
    QByteArray text;
    text.reserve(expectedSize);
    JsonTextWriter writer(text, JsonTextWriter::Format::Indented);
    const auto changed = [&](const QJsonObject &object) {
        return JsonTextWriter::Member([&, stored = object.value(key)](JsonTextWriter &member) {
            // The key is already written, so this is where the value itself starts: a value from
            // byte 120 up to 150 is told as from 120, size 30.
            const qsizetype from = member.written();
            const int depth = member.depth();
            write(member);
            if (written)
                written->append({stored, from, member.written() - from, depth});
        });
    };
    QMap<QString, JsonTextWriter::Member> changes{{key, changed(root)}};
    // The entry as updateActiveHistoryEntry changes it.
    if (const auto index = SarnSessionMetadata::activeHistoryIndex(root)) {
        const QJsonArray history = root.value(u"history").toArray();
        // Runs when writer.object reaches "history". Keys are written in sorted order, so "cfg" is
        // told for the root first, but "stage" for the entry first.
        changes.insert(u"history"_s, [&, history, index = *index](JsonTextWriter &entries) {
            entries.beginArray();
            for (qsizetype i = 0; i < history.size(); ++i) {
                if (i != index) {
                    entries.value(history.at(i));
                    continue;
                }
                const QJsonObject entry = history.at(i).toObject();
                entries.object(entry, {{key, changed(entry)}});
            }
            entries.endArray();
        });
    }
    writer.object(root, changes);
    // The writer puts null for a number that is not finite and goes on, so this check must follow
    // the last value.
    if (!writer.isWritable())
        throw unwritableNumber();
    text.append('\n');
    return text;
}

void setJSONValue(const std::optional<QJsonValue> &value, const QString &key, QJsonObject &object)
{
    // Null counts as a value and is stored; an absent or Undefined one removes the key.
    if (value && !value->isUndefined())
        object.insert(key, *value);
    else
        object.remove(key);
}

void updateActiveHistoryEntry(QJsonObject &root, const std::function<void(QJsonObject &)> &change)
{
    const auto index = SarnSessionMetadata::activeHistoryIndex(root);
    if (!index)
        return;
    // These are copies: without the replace and the insert below, the change would not reach root.
    QJsonArray history = root.value(u"history").toArray();
    QJsonObject entry = history.at(*index).toObject();
    change(entry);
    history.replace(*index, entry);
    root.insert(u"history"_s, history);
}

void setInRootAndActiveEntry(QJsonObject &root, const QString &key,
                             const std::optional<QJsonValue> &value)
{
    setJSONValue(value, key, root);
    updateActiveHistoryEntry(root, [&](QJsonObject &entry) { setJSONValue(value, key, entry); });
}

} // namespace sarn
