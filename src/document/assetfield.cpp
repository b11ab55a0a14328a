/*
 * Reads and writes one asset field. Reading picks key and kind with fallbacks, completes each item
 * from the global list, and passes everything through the constructor, which clamps negative
 * numbers. Both ways of writing build the small members with one helper and differ only in how the
 * items are produced: as a JSON array in memory, or by a callback handed to the writer.
 */
#include "assetfield.h"

#include "assetjson_p.h"
#include "jsonvalues.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using sarn::assetjson::itemArray;
using sarn::assetjson::itemArrayMember;
using sarn::assetjson::itemsOf;
using sarn::assetjson::nonNegativeInteger;

namespace {

// Every member of a field's object but its items, which hold the data URLs.
QJsonObject fieldMembersBesideItems(const SarnAssetFieldState &field)
{
    QJsonObject object{
        {u"key"_s, field.key},
        {u"kind"_s, field.kind},
        {u"revision"_s, field.revision},
    };
    // Empty texts are left out, so an empty label is read back as absent.
    if (field.label && !field.label->isEmpty())
        object.insert(u"label"_s, *field.label);
    if (field.role && !field.role->isEmpty())
        object.insert(u"role"_s, *field.role);
    return object;
}

} // namespace

SarnAssetFieldState::SarnAssetFieldState(const QString &keyText, const QString &kindText,
                                         const std::optional<QString> &labelText,
                                         const std::optional<QString> &roleText,
                                         qint64 revisionValue, const QList<SarnAssetItem> &list)
    : key(keyText)
    , kind(kindText)
    , label(labelText)
    , role(roleText)
    , revision(std::max<qint64>(0, revisionValue))
    , items(list)
{
    // Only detach the (shared) list when something needs mending.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).size < 0)
            items[i].size = 0;
    }
}

std::optional<SarnAssetFieldState>
SarnAssetFieldState::fromJsonObject(const QJsonValue &value, const QString &storedKey,
                                    const QList<SarnAssetItem> &topLevelItems)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A key inside the object wins over the one it is stored under, and the items are bound to the
    // winner.
    const QString key = sarn::nonEmptyText(object.value(u"key"_s)).value_or(storedKey);
    const QString kind = sarn::nonEmptyText(object.value(u"kind"_s)).value_or(u"image"_s);

    QList<SarnAssetItem> items;
    // itemsOf applies the key only to items that name no field; withFieldKey then overrides the
    // rest, so an item naming another field is bound to this one.
    for (const SarnAssetItem &item : itemsOf(object.value(u"items"_s), key))
        items.append(item.resolved(topLevelItems).withFieldKey(key));

    return SarnAssetFieldState(key, kind, sarn::nonEmptyText(object.value(u"label"_s)),
                               sarn::nonEmptyText(object.value(u"role"_s)),
                               nonNegativeInteger(object.value(u"revision"_s)), items);
}

QJsonObject SarnAssetFieldState::jsonObject() const
{
    QJsonObject object = fieldMembersBesideItems(*this);
    object.insert(u"items"_s, itemArray(items));
    return object;
}

void SarnAssetFieldState::writeJson(sarn::JsonTextWriter &writer) const
{
    // The member refers to this field's items rather than copying them, so they must stay in place
    // until the writer has run it.
    writer.object(fieldMembersBesideItems(*this), {{u"items"_s, itemArrayMember(items)}});
}

QString SarnAssetFieldState::displayLabel() const
{
    const QString trimmed = label.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? key : trimmed;
}
