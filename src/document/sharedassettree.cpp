#include "sharedassettree.h"

#include <QCborMap>
#include <QHashSeed>
#include <QJsonArray>
#include <QMultiHash>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Items met so far, by a hash of how they are stored, for a later equal one to share. Each item
// is read once for its hash and compared only with items of the same hash, so a text of many
// large items costs time in proportion to its size, never to the square of their number.
class SeenItems
{
public:
    // The earlier item equal to this one, if any; else nothing, and this one is remembered.
    std::optional<QJsonObject> earlierEqual(const QJsonObject &item)
    {
        // A CBOR map shares the object's storage and compares its texts as they are stored; a
        // QJsonValue would hand each of them out widened to UTF-16 first. Its encoding tells
        // numbers apart as the text writes them (0 from -0, 1 from 1.0).
        const QCborMap map = QCborMap::fromJsonObject(item);
        const size_t key = qHash(map.toCborValue().toCbor(), QHashSeed::globalSeed());
        for (auto it = m_items.constFind(key); it != m_items.cend() && it.key() == key; ++it) {
            if (QCborMap::fromJsonObject(*it) == map)
                return *it;
        }
        m_items.insert(key, item);
        return std::nullopt;
    }

private:
    QMultiHash<size_t, QJsonObject> m_items;
};

// The list with its items shared where they equal earlier ones; nothing when none does.
std::optional<QJsonArray> sharingItems(const QJsonValue &value, SeenItems &items)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray list = value.toArray();
    bool changed = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject())
            continue;
        if (const std::optional<QJsonObject> earlier = items.earlierEqual(list.at(i).toObject())) {
            list.replace(i, *earlier);
            changed = true;
        }
    }
    return changed ? std::optional(list) : std::nullopt;
}

// The assets of an object (the root or a version) with the global list's and each field's items
// shared; nothing when none is.
std::optional<QJsonObject> sharingAssetsOf(const QJsonObject &holder, SeenItems &items)
{
    if (!holder.value(u"assets").isObject())
        return std::nullopt;
    QJsonObject assets = holder.value(u"assets").toObject();
    bool changed = false;
    if (std::optional<QJsonArray> list = sharingItems(assets.value(u"items"), items)) {
        assets.insert(u"items"_s, *list);
        changed = true;
    }
    if (assets.value(u"fields").isObject()) {
        QJsonObject fields = assets.value(u"fields").toObject();
        bool fieldsChanged = false;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!it.value().isObject())
                continue;
            QJsonObject field = it.value().toObject();
            if (std::optional<QJsonArray> list = sharingItems(field.value(u"items"), items)) {
                field.insert(u"items"_s, *list);
                it.value() = field;
                fieldsChanged = true;
            }
        }
        if (fieldsChanged) {
            assets.insert(u"fields"_s, fields);
            changed = true;
        }
    }
    return changed ? std::optional(assets) : std::nullopt;
}

} // namespace

QJsonObject sarn::sharingEqualAssets(QJsonObject root)
{
    SeenItems items;
    if (std::optional<QJsonObject> assets = sharingAssetsOf(root, items))
        root.insert(u"assets"_s, *assets);
    if (!root.value(u"history").isArray())
        return root;
    QJsonArray history = root.value(u"history").toArray();
    bool changed = false;
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (!history.at(i).isObject())
            continue;
        QJsonObject entry = history.at(i).toObject();
        if (std::optional<QJsonObject> assets = sharingAssetsOf(entry, items)) {
            entry.insert(u"assets"_s, *assets);
            history.replace(i, entry);
            changed = true;
        }
    }
    if (changed)
        root.insert(u"history"_s, history);
    return root;
}
