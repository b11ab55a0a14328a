/*
 * Builds, changes and writes the asset state: a global slot of items with its mode, and a map of
 * asset fields by key. Reading takes the global slot first, then fieldStates() merges the stored
 * fields with the asset controls of the tool schema, moving a global-only asset into a field when
 * needed. settingField() returns a changed copy in which the global slot mirrors the field just
 * set, so the same items can stand in both places and allItems() drops repeats by id. Mode texts
 * are kept as text and interpreted leniently when asked for.
 */
#include "assetstate.h"

#include "assetjson_p.h"
#include "controls.h"
#include "jsontext.h"
#include "numbertext.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using sarn::assetjson::itemArray;
using sarn::assetjson::itemsOf;
using sarn::assetjson::nonNegativeInteger;
using sarn::assetjson::textValue;

namespace {

// Revisions only grow; saturate rather than overflow.
qint64 steppedRevision(qint64 revision, qint64 step)
{
    // Compares by subtraction because revision + step could itself overflow. With step 1, a
    // revision already at the maximum stays there. The step must not be negative; callers pass 0
    // or 1.
    if (revision > sarn::int64Max - step)
        return sarn::int64Max;
    return std::max<qint64>(0, revision + step);
}

// Returns copies filed under the key; the list passed in keeps its own field keys, which matters
// when it is the global slot.
QList<SarnAssetItem> keyedItems(const QList<SarnAssetItem> &items, const QString &key)
{
    QList<SarnAssetItem> keyed;
    keyed.reserve(items.size());
    for (const SarnAssetItem &item : items)
        keyed.append(item.withFieldKey(key));
    return keyed;
}

// One asset-type control of the tool schema, as far as the asset fields need it.
struct AssetControlDescriptor
{
    QString key;
    QString kind;
    std::optional<QString> label;
    std::optional<QString> role;
};

// Lists the schema's asset controls in schema order, which later decides which control wins. A
// schema that is not an object, or has no "controls" array, turns into an empty array and gives an
// empty list.
QList<AssetControlDescriptor> assetControlDescriptors(const QJsonValue &toolSchema)
{
    QList<AssetControlDescriptor> descriptors;
    const QJsonArray controls = toolSchema.toObject().value(u"controls"_s).toArray();
    // The index also counts entries skipped below, so an unkeyed asset control in third place
    // starts from "asset_3" even if it is the only asset control. Moving it gives it another key.
    for (qsizetype index = 0; index < controls.size(); ++index) {
        const QJsonValue element = controls.at(index);
        if (!element.isObject())
            continue;
        const QJsonObject control = element.toObject();
        if (textValue(control, u"type"_s).value_or(QString()).toLower() != u"asset")
            continue;
        // Unkeyed controls are named by their position among all controls.
        const QString key = SarnAssetState::normalizedFieldKey(
            textValue(control, u"key"_s).value_or(u"asset_"_s + QString::number(index + 1)));
        // Cleaning can leave nothing of a key, and a field cannot be filed without one.
        if (key.isEmpty())
            continue;
        descriptors.append({key,
                            SarnAssetState::normalizedFieldKind(
                                textValue(control, u"kind"_s).value_or(u"image"_s)),
                            textValue(control, u"label"_s), textValue(control, u"role"_s)});
    }
    return descriptors;
}

} // namespace

// Only the revision is corrected, a negative one to 0; the mode texts are stored as given.
SarnAssetState::SarnAssetState(const QString &modeText, const QString &lastModeText,
                               qint64 revisionValue, const QList<SarnAssetItem> &list,
                               const QMap<QString, SarnAssetFieldState> &fieldMap)
    : mode(modeText)
    , lastMode(lastModeText)
    , revision(std::max<qint64>(0, revisionValue))
    , items(list)
    , fields(fieldMap)
{}

const SarnAssetState &SarnAssetState::defaultState()
{
    // One shared constant, built on first use, so callers can hold the reference without owning a
    // state.
    static const SarnAssetState state;
    return state;
}

const SarnAssetState &SarnAssetState::empty()
{
    return defaultState();
}

SarnAssetState SarnAssetState::fromJsonObject(const QJsonValue &assets,
                                              const QJsonValue &toolSchema)
{
    // Even without a stored state the schema is applied, so each of its asset controls still gets
    // an empty field.
    if (!assets.isObject()) {
        SarnAssetState state;
        state.fields =
            fieldStates(QJsonValue(QJsonValue::Undefined), state.mode, 0, {}, toolSchema);
        return state;
    }
    const QJsonObject object = assets.toObject();
    SarnAssetState state;
    // No field key is given for the global slot, so an item has one only if it names it itself.
    state.items = itemsOf(object.value(u"items"_s), std::nullopt);
    state.mode = textValue(object, u"mode"_s).value_or(u"none"_s);
    // Without a stored last mode the current one stands in, so mode "video" alone gives "video"
    // for both.
    state.lastMode = textValue(object, u"lastMode"_s).value_or(state.mode);
    state.revision = nonNegativeInteger(object.value(u"revision"_s));
    // Has to follow the lines above, as it reads the mode, revision and items just set.
    state.fields =
        fieldStates(object.value(u"fields"_s), state.mode, state.revision, state.items, toolSchema);
    return state;
}

QMap<QString, SarnAssetFieldState>
SarnAssetState::fieldStates(const QJsonValue &fieldsJSON, const QString &modeText,
                            qint64 stateRevision, const QList<SarnAssetItem> &globalItems,
                            const QJsonValue &toolSchema)
{
    QMap<QString, SarnAssetFieldState> result;
    const QJsonObject stored = fieldsJSON.toObject();
    // If two entries name the same key of their own, the one visited later replaces the earlier.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // A field is filed under its own key, which may differ from the entry's.
        if (auto field = SarnAssetFieldState::fromJsonObject(it.value(), it.key(), globalItems))
            result.insert(field->key, *field);
    }

    const QList<AssetControlDescriptor> descriptors = assetControlDescriptors(toolSchema);

    // Older documents keep their asset in the global slot only: give it a field.
    if (result.isEmpty() && !globalItems.isEmpty() &&
        sarn::assetModeFromLenientName(modeText) != SarnAssetMode::None) {
        // Turns the mode into the words controls use, so that the two can be compared:
        // "multi-image" becomes "image-set", and "single-image" becomes "image".
        const QString wantedKind = sarn::assetFieldKind(modeText, globalItems.size());
        const AssetControlDescriptor *chosen = nullptr;
        for (const AssetControlDescriptor &descriptor : descriptors) {
            if (descriptor.kind == wantedKind) {
                // The first control of the wanted kind in schema order wins. The pointer stays
                // valid because the descriptor list is not changed after this.
                chosen = &descriptor;
                break;
            }
        }
        // A lone control is taken even when its kind differs, and the new field then has the
        // control's kind, not the one derived from the mode.
        if (!chosen && descriptors.size() == 1)
            chosen = &descriptors.front();
        const QString key = chosen ? chosen->key : u"primary_asset"_s;
        const QString kind = chosen ? chosen->kind : wantedKind;
        const auto label = chosen && chosen->label ? chosen->label : u"Primary Asset"_s;
        const auto role = chosen && chosen->role ? chosen->role : u"legacy"_s;
        // The new field takes over the state's revision instead of starting at 0. The global slot
        // keeps its items; the field gets copies filed under its key.
        result.insert(key, SarnAssetFieldState(key, kind, label, role, stateRevision,
                                               keyedItems(globalItems, key)));
    }

    // The schema decides kind (and, when it names them, label and role) of its fields.
    for (const AssetControlDescriptor &descriptor : descriptors) {
        const auto existing = result.constFind(descriptor.key);
        if (existing == result.constEnd()) {
            result.insert(descriptor.key,
                          SarnAssetFieldState(descriptor.key, descriptor.kind, descriptor.label,
                                              descriptor.role, 0, {}));
            continue;
        }
        // A reference into the map, so the replacement is built completely before insert()
        // overwrites the entry. The stored revision carries over, because applying the schema is
        // not a change of content.
        const SarnAssetFieldState &field = *existing;
        SarnAssetFieldState replaced(descriptor.key, descriptor.kind,
                                     descriptor.label ? descriptor.label : field.label,
                                     descriptor.role ? descriptor.role : field.role, field.revision,
                                     keyedItems(field.items, descriptor.key));
        result.insert(descriptor.key, replaced);
    }
    return result;
}

// Lower-casing comes before the cleaning, so "Photo " and "photo" reach it as the same text and
// name one field.
QString SarnAssetState::normalizedFieldKey(const QString &text)
{
    // A control key's cleaning, in lower case.
    return sarn::normalizedControlKey(text.trimmed().toLower());
}

QString SarnAssetState::normalizedFieldKind(const QString &text)
{
    // A field takes the kinds an asset control does.
    return sarn::normalizedAssetKind(text);
}

namespace {

// Every member of the state's object but its items and fields, which hold the data URLs.
QJsonObject stateMembersBesideItems(const SarnAssetState &state)
{
    // Shared by jsonObject() and writeJson(), so that a member added here appears in both forms.
    return {
        {u"mode"_s, state.mode},
        {u"lastMode"_s, state.lastMode},
        {u"revision"_s, state.revision},
    };
}

} // namespace

QJsonObject SarnAssetState::jsonObject() const
{
    QJsonObject object = stateMembersBesideItems(*this);
    object.insert(u"items"_s, itemArray(items));
    // A state without fields has no "fields" member at all, not an empty object.
    if (!fields.isEmpty()) {
        QJsonObject fieldObjects;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            fieldObjects.insert(it.key(), it.value().jsonObject());
        object.insert(u"fields"_s, fieldObjects);
    }
    return object;
}

void SarnAssetState::writeJson(sarn::JsonTextWriter &writer) const
{
    sarn::JsonTextWriter::Member fieldObjects;
    // The callback stays null when there are no fields, the case in which jsonObject() leaves the
    // member out.
    if (!fields.isEmpty()) {
        fieldObjects = [this](sarn::JsonTextWriter &fieldWriter) {
            QMap<QString, sarn::JsonTextWriter::Member> byKey;
            for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
                // Refers to the element inside the map, not to a loop copy, so the callback may
                // capture it by reference; the state must stay alive and unchanged until the
                // callbacks have run.
                const SarnAssetFieldState &field = it.value();
                byKey.insert(it.key(),
                             [&field](sarn::JsonTextWriter &one) { field.writeJson(one); });
            }
            fieldWriter.object(QJsonObject(), byKey);
        };
    }
    writer.object(
        stateMembersBesideItems(*this),
        {{u"items"_s, sarn::assetjson::itemArrayMember(items)}, {u"fields"_s, fieldObjects}});
}

QString SarnAssetState::jsonString() const
{
    // If the object cannot be turned into text, the result is that of an empty state, without any
    // fields.
    return sarn::compactJsonText(jsonObject())
        .value_or(u"{\"mode\":\"none\",\"lastMode\":\"none\",\"revision\":0,\"items\":[]}"_s);
}

SarnAssetMode SarnAssetState::assetMode() const
{
    return sarn::assetModeFromLenientName(mode);
}

SarnAssetMode SarnAssetState::selectedMode() const
{
    const SarnAssetMode current = assetMode();
    // The last mode counts only while the current one is None: "none" with last mode "video" gives
    // Video.
    return current != SarnAssetMode::None ? current : sarn::assetModeFromLenientName(lastMode);
}

// Lists the global items first, then those of the fields in key order. For a repeated id the first
// one met is kept, so the global copy wins over a field's.
QList<SarnAssetItem> SarnAssetState::allItems() const
{
    QList<SarnAssetItem> result;
    QSet<QString> seen;
    const auto take = [&](const QList<SarnAssetItem> &list) {
        for (const SarnAssetItem &item : list) {
            if (!seen.contains(item.id)) {
                seen.insert(item.id);
                result.append(item);
            }
        }
    };
    take(items);
    for (const SarnAssetFieldState &field : fields)
        take(field.items);
    return result;
}

QList<SarnAssetFieldState> SarnAssetState::populatedFields() const
{
    QList<SarnAssetFieldState> result;
    for (const SarnAssetFieldState &field : fields) {
        if (!field.items.isEmpty())
            result.append(field);
    }
    return result;
}

bool SarnAssetState::isEmpty() const
{
    // The same as "no items at all, or mode none and no populated field", without copying.
    const bool anyFieldItems = std::any_of(
        fields.cbegin(), fields.cend(), [](const auto &field) { return !field.items.isEmpty(); });
    // Global items count only under a mode: mode "none" with two global items and no populated
    // field is empty, and so is mode "svg" with no items anywhere.
    return !anyFieldItems && (items.isEmpty() || assetMode() == SarnAssetMode::None);
}

bool SarnAssetState::isConfigured() const
{
    // Unlike isEmpty(), a chosen mode is enough: "svg" without items is both configured and empty.
    // Items held only by fields are not looked at.
    return assetMode() != SarnAssetMode::None || selectedMode() != SarnAssetMode::None ||
           !items.isEmpty();
}

bool SarnAssetState::allItemsHaveSource() const
{
    const QList<SarnAssetItem> all = allItems();
    // std::all_of is true for an empty list, so the first test is what makes a state without items
    // answer false.
    return !all.isEmpty() &&
           std::all_of(all.cbegin(), all.cend(), [](const auto &item) { return item.hasSource(); });
}

QString SarnAssetState::summaryLabel() const
{
    // An empty state shows the mode last chosen, so clearing a video still reads "Video".
    if (isEmpty())
        return sarn::assetModeLabel(selectedMode());
    const SarnAssetMode current = assetMode();
    // Counts the global slot only: 3 items there give "3 images", whatever the other fields hold.
    if (current == SarnAssetMode::MultiImage)
        return QString::number(items.size()) + u" images"_s;
    return sarn::assetModeLabel(current);
}

SarnAssetState SarnAssetState::settingField(const QString &key, const QString &kind,
                                            const std::optional<QString> &label,
                                            const std::optional<QString> &role,
                                            const QList<SarnAssetItem> &newItems,
                                            bool bumpRevision) const
{
    // The key is only trimmed, not lower-cased or cleaned as in normalizedFieldKey(), so pass it
    // spelled as the fields map has it. A blank key returns an unchanged copy, with no new
    // revision.
    const QString fieldKey = key.trimmed();
    if (fieldKey.isEmpty())
        return *this;
    const qint64 step = bumpRevision ? 1 : 0;
    // The field continues its own count: a new field starts from 0 and becomes 1 with a bump,
    // while one at 4 becomes 5.
    const auto old = fields.constFind(fieldKey);
    const qint64 oldFieldRevision = old == fields.constEnd() ? 0 : old->revision;

    SarnAssetState next = *this;
    const SarnAssetFieldState field(fieldKey, kind, label, role,
                                    steppedRevision(oldFieldRevision, step),
                                    keyedItems(newItems, fieldKey));
    next.fields.insert(fieldKey, field);
    if (field.items.isEmpty()) {
        // Clearing a field sets the global mode to none even if other fields still hold items. The
        // mode before the change moves to lastMode; if it was already None, the old lastMode
        // stays, so clearing twice does not lose it.
        next.mode = u"none"_s;
        const SarnAssetMode previous = assetMode();
        next.lastMode =
            previous != SarnAssetMode::None ? sarn::assetModeRawValue(previous) : lastMode;
    } else {
        // The count decides for images: kind "image" with 3 items gives "multi-image" as both mode
        // and last mode.
        next.mode = sarn::assetModeName(kind, field.items.size());
        next.lastMode = next.mode;
    }
    next.revision = steppedRevision(revision, step);
    // The global slot now mirrors the field just set, replacing what it held; the other fields
    // keep their items in the map.
    next.items = field.items;
    return next;
}

SarnAssetUpdate::SarnAssetUpdate(const SarnAssetState &assetState)
    : state(assetState)
{}
