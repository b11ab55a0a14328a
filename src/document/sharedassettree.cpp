#include "sharedassettree.h"

#include <QCborMap>
#include <QJsonArray>
#include <QList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Objects met so far, for a later equal one to share.
class SeenObjects
{
public:
    // The earlier object equal to this one, if any.
    std::optional<QJsonObject> earlierEqual(const QJsonObject &object) const
    {
        // A CBOR map shares the object's storage, and compares its texts as they are stored; a
        // QJsonValue would hand each of them out widened to UTF-16 first.
        const QCborMap map = QCborMap::fromJsonObject(object);
        for (const QJsonObject &earlier : m_objects) {
            if (QCborMap::fromJsonObject(earlier) == map)
                return earlier;
        }
        return std::nullopt;
    }
    void remember(const QJsonObject &object) { m_objects.append(object); }

private:
    QList<QJsonObject> m_objects;
};

// The list with its items shared where they equal earlier ones; nothing when none does.
std::optional<QJsonArray> sharingItems(const QJsonValue &value, SeenObjects &items)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray list = value.toArray();
    bool changed = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject())
            continue;
        const QJsonObject item = list.at(i).toObject();
        if (const std::optional<QJsonObject> earlier = items.earlierEqual(item)) {
            list.replace(i, *earlier);
            changed = true;
        } else {
            items.remember(item);
        }
    }
    return changed ? std::optional(list) : std::nullopt;
}

// The assets with the global list's and each field's items shared; nothing when none is.
std::optional<QJsonObject> sharingAssetItems(QJsonObject assets, SeenObjects &items)
{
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

// The assets of an object (the root or a version) shared with equal ones met before, else with
// their items shared; nothing when nothing is.
std::optional<QJsonObject> sharingAssetsOf(const QJsonObject &holder, SeenObjects &assetObjects,
                                           SeenObjects &items)
{
    if (!holder.value(u"assets").isObject())
        return std::nullopt;
    const QJsonObject assets = holder.value(u"assets").toObject();
    if (std::optional<QJsonObject> earlier = assetObjects.earlierEqual(assets))
        return earlier;
    // Remembered with its items shared, so that a later equal one shares those too.
    std::optional<QJsonObject> shared = sharingAssetItems(assets, items);
    assetObjects.remember(shared.value_or(assets));
    return shared;
}

} // namespace

QJsonObject sarn::sharingEqualAssets(QJsonObject root)
{
    SeenObjects assetObjects;
    SeenObjects items;
    if (std::optional<QJsonObject> assets = sharingAssetsOf(root, assetObjects, items))
        root.insert(u"assets"_s, *assets);
    if (!root.value(u"history").isArray())
        return root;
    QJsonArray history = root.value(u"history").toArray();
    bool changed = false;
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (!history.at(i).isObject())
            continue;
        QJsonObject entry = history.at(i).toObject();
        if (std::optional<QJsonObject> assets = sharingAssetsOf(entry, assetObjects, items)) {
            entry.insert(u"assets"_s, *assets);
            history.replace(i, entry);
            changed = true;
        }
    }
    if (changed)
        root.insert(u"history"_s, history);
    return root;
}
