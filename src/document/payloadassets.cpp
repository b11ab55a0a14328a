/*
 * Decides by a pairwise comparison, in list order, whether stored assets read back to the same
 * items as the editor's state. Each stored item goes through the same reader, and the first
 * difference ends the check with false.
 */
#include "payloadassets.h"

#include "assetmode.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// What the page takes from an item; an identifier the reader had to make up is not stored.
bool sameItem(const QJsonValue &stored, const SarnAssetItem &item)
{
    const std::optional<SarnAssetItem> read = SarnAssetItem::fromJsonObject(stored, std::nullopt);
    return read && stored.toObject().value(u"id"_s).isString() && read->id == item.id &&
           read->kind == item.kind && read->name == item.name && read->mime == item.mime &&
           read->url == item.url && read->svgText == item.svgText && read->dataUrl == item.dataUrl;
}

bool sameItems(const QJsonValue &stored, const QList<SarnAssetItem> &items)
{
    // A missing list or a value of another type reads as an empty array, which matches a field
    // without items.
    const QJsonArray array = stored.toArray();
    if (array.size() != items.size())
        return false;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (!sameItem(array.at(index), items.at(index)))
            return false;
    }
    return true;
}

} // namespace

bool storedAssetsCarryState(const QJsonValue &storedAssets, const SarnAssetState &state)
{
    const QJsonObject stored = storedAssets.toObject();
    const QJsonObject storedFields = stored.value(u"fields"_s).toObject();
    // Only the state's fields are looked up; a stored field the state does not know has no
    // influence.
    for (const SarnAssetFieldState &field : state.fields) {
        if (!sameItems(storedFields.value(field.key).toObject().value(u"items"_s), field.items))
            return false;
    }
    if (assetModeFromLenientName(state.mode) == SarnAssetMode::None)
        return true;
    return sameItems(stored.value(u"items"_s), state.items);
}

} // namespace sarn
