// Reading a tool's controls: the schema's descriptors merged with the "cfg" values, then the
// controls that only "cfg" knows. QJsonObject keeps its keys sorted, so "cfg" entries are
// visited in key order.
#include "controlsreader.h"

#include "assetstate.h"
#include "jsonvalues.h"
#include "uniquenames.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The length limits clampedControlText is given for a label and for a group name; each call also
// names the text that stands in when the schema has none.
constexpr qsizetype kLabelLength = 64;
constexpr qsizetype kGroupLength = 48;

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    return sarn::jsonStringValue(object.value(key));
}

// The caller lower-cases the key first. The whole key has to match, so "background_fill_color" is
// not one of these.
bool isBackgroundFillKey(const QString &lowered)
{
    return lowered == u"background_filled" || lowered == u"filled_background" ||
           lowered == u"fill_background" || lowered == u"background_fill" ||
           lowered == u"show_background";
}

// Reads the descriptor's type, key, options and min, so those must be filled in before the call. A
// slider whose min is 5 starts at 5, and one without a min at 0.
QJsonValue defaultValueForType(const ToolSchemaControlDescriptor &descriptor)
{
    const QString &type = descriptor.type;
    if (type == u"color")
        return u"#000000"_s;
    // Toggles start off, except those that fill the background: "Show_Background" starts on.
    if (type == u"toggle")
        return isBackgroundFillKey(descriptor.key.toLower());
    if (type == u"text")
        return QString();
    if (type == u"dropdown")
        return descriptor.options.isEmpty() ? QString() : descriptor.options.front();
    if (type == u"slider" || type == u"number")
        return descriptor.min.value_or(0.0);
    // Assets and buttons end here. schemaControl returns before it would read their default, so
    // undefined does no harm.
    return QJsonValue(QJsonValue::Undefined);
}

// Cut to a whole number, then within 1...cap (50 for image sets, else 1).
qint64 maxItemsFor(const QString &kind, const std::optional<double> &requested)
{
    const bool imageSet = kind == u"image-set";
    const double cap = imageSet ? 50.0 : 1.0;
    // For an image set, no request gives 20, 75.9 becomes 75 and then 50, and 0.5 becomes 0 and
    // then 1. For other kinds both bounds are 1, so whatever is asked gives 1.
    const double raw = std::trunc(requested.value_or(imageSet ? 20.0 : 1.0));
    // std::clamp hands NaN back unchanged, and casting that to an integer is undefined behaviour.
    // Infinities need no such test, as the clamp brings them to a bound.
    if (std::isnan(raw))
        return 1;
    return static_cast<qint64>(std::clamp(raw, 1.0, cap));
}

// Both walks over "cfg", the index's and the one for leftover entries in parseControls, use this
// test, so they agree on what a control is.
bool isControlEntry(const QString &key, const QJsonValue &value)
{
    return !key.startsWith(u'_') && value.isObject();
}

// The control entries of "cfg" by cleaned, lower-cased key (the first in visiting order for each),
// made on first need: looking each descriptor's entry up by a walk over the whole "cfg" would cost
// the square of a long list.
class CfgEntryIndex
{
public:
    // Keeps a reference, not a copy: the object must outlive the index and stay unchanged, or the
    // stored keys would no longer fit it.
    explicit CfgEntryIndex(const QJsonObject &cfg)
        : m_cfg(cfg)
    {}

    // The entry of the descriptor's own key, else the first control entry (in key order) whose
    // cleaned key matches it, regardless of case.
    std::optional<std::pair<QString, QJsonObject>>
    find(const ToolSchemaControlDescriptor &descriptor) const
    {
        // The exact key goes first because the index holds one entry per cleaned key. With both
        // "SIZE" and "Size" stored, "SIZE" sorts first and takes the place in the index, yet a
        // descriptor keyed "Size" still gets its own entry.
        const QJsonValue exact = m_cfg.value(descriptor.key);
        if (exact.isObject())
            return std::make_pair(descriptor.key, exact.toObject());
        const QString wanted = sarn::normalizedControlKey(descriptor.key).toLower();
        // An entry whose key cleans to nothing is indexed under the empty key, and no descriptor
        // may pick it up.
        if (wanted.isEmpty())
            return std::nullopt;
        if (!m_byCleanedKey) {
            m_byCleanedKey.emplace();
            for (auto it = m_cfg.constBegin(); it != m_cfg.constEnd(); ++it) {
                if (!isControlEntry(it.key(), it.value()))
                    continue;
                const QString cleaned = sarn::normalizedControlKey(it.key()).toLower();
                // Inserting without this test would replace the value, so the last of several
                // matching keys would win instead of the first.
                if (!m_byCleanedKey->contains(cleaned))
                    m_byCleanedKey->insert(cleaned, it.key());
            }
        }
        const auto found = m_byCleanedKey->constFind(wanted);
        if (found == m_byCleanedKey->constEnd())
            return std::nullopt;
        // Hands back the key as "cfg" spells it, not the cleaned one, since parseControls uses it
        // to mark the entry as used. The value is an object, as isControlEntry checked when the
        // index was built.
        return std::make_pair(*found, m_cfg.value(*found).toObject());
    }

private:
    const QJsonObject &m_cfg;
    // Cleaned, lower-cased key to the key as written in "cfg". Mutable so that the const find()
    // can fill it; no value means not built yet, which differs from built and empty.
    mutable std::optional<QHash<QString, QString>> m_byCleanedKey;
};

// Of the stored entry only "value" is read; label, range and options come from the schema. Assets
// and buttons ignore the entry altogether.
SarnControl schemaControl(const ToolSchemaControlDescriptor &descriptor,
                          const std::optional<QJsonObject> &entry, const SarnAssetState &assets)
{
    SarnControl control;
    control.key = descriptor.key;
    control.label = descriptor.label;
    control.type = descriptor.type;
    control.group = descriptor.group;
    if (descriptor.type == u"asset") {
        // Asset fields are keyed in lower case; a control key keeps its letters' case.
        auto field = assets.fields.constFind(descriptor.key);
        if (field == assets.fields.constEnd())
            field = assets.fields.constFind(SarnAssetState::normalizedFieldKey(descriptor.key));
        const bool hasField = field != assets.fields.constEnd();
        // An asset control's value is its number of items as text: "3" for three items, "0" when
        // the field is missing.
        control.value =
            SarnControlValue::fromText(QString::number(hasField ? field->items.size() : 0));
        control.assetKind = descriptor.assetKind;
        control.assetRole = descriptor.assetRole;
        // The schema's role goes first; the stored field's role only fills the gap.
        if (!control.assetRole && hasField)
            control.assetRole = field->role;
        control.assetAccept = descriptor.assetAccept;
        control.assetMaxItems = descriptor.assetMaxItems;
        control.preserveTransparency = descriptor.preserveTransparency;
        if (hasField)
            control.assetItems = field->items;
        return control;
    }
    if (descriptor.type == u"button") {
        control.action = descriptor.action;
        return control;
    }
    // A stored value wins, null included; otherwise the declared default.
    const QJsonValue raw =
        entry && entry->contains(u"value"_s) ? entry->value(u"value"_s) : descriptor.defaultValue;
    control.value = SarnControlValue::fromJsonValue(raw, descriptor.type);
    control.min = descriptor.min;
    control.max = descriptor.max;
    control.step = descriptor.step;
    control.unit = descriptor.unit;
    control.options = descriptor.options;
    control.isMultiline = descriptor.isMultiline;
    return control;
}

} // namespace

namespace sarn {

// The result follows the schema's order, then the key order of "cfg". Input that is not an object
// counts as empty: without a schema only the "cfg" controls come out, and without "cfg" the
// schema's controls show their defaults.
QList<SarnControl> parseControls(const QJsonValue &cfgValue, const QJsonValue &toolSchema,
                                 const SarnAssetState &assets)
{
    const QJsonObject cfg = cfgValue.toObject();

    QList<ToolSchemaControlDescriptor> descriptors;
    const QJsonArray list = toolSchema.toObject().value(u"controls"_s).toArray();
    descriptors.reserve(list.size());
    // One set of names serves the whole list, so that a key repeated further down is noticed.
    SarnUniqueNames usedKeys(u'_');
    for (qsizetype index = 0; index < list.size(); ++index) {
        // The index is the place in the schema's list, skipped items included, so a generated key
        // does not shift when an earlier item is refused.
        if (auto descriptor = parseControlDescriptor(list.at(index), index, usedKeys))
            descriptors.append(std::move(*descriptor));
    }

    QList<SarnControl> controls;
    controls.reserve(descriptors.size());
    QSet<QString> usedCfgKeys;
    // Filled for every descriptor, whether or not it found an entry, and in lower case, while
    // usedCfgKeys holds keys exactly as "cfg" spells them.
    QSet<QString> declaredKeys;
    const CfgEntryIndex entries(cfg);
    for (const ToolSchemaControlDescriptor &descriptor : descriptors) {
        declaredKeys.insert(descriptor.key.toLower());
        std::optional<QJsonObject> entry;
        if (auto found = entries.find(descriptor)) {
            usedCfgKeys.insert(found->first);
            entry = std::move(found->second);
        }
        controls.append(schemaControl(descriptor, entry, assets));
    }

    for (auto it = cfg.constBegin(); it != cfg.constEnd(); ++it) {
        if (!isControlEntry(it.key(), it.value()) || usedCfgKeys.contains(it.key()))
            continue;
        // Drops other spellings of a declared key. With "Size" and "size" both stored and a
        // descriptor "size", the exact entry is used, and "Size" must not come back as a second
        // control.
        if (declaredKeys.contains(sarn::normalizedControlKey(it.key()).toLower()))
            continue;
        controls.append(SarnControl::fromCfgEntry(it.key(), it.value().toObject()));
    }
    return controls;
}

std::optional<ToolSchemaControlDescriptor>
parseControlDescriptor(const QJsonValue &value, qsizetype index, SarnUniqueNames &usedKeys)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // The word as written is kept beside the normalised type, because isMultilineControlType is
    // asked about the former.
    const auto typeWord = textOf(object, u"type"_s);
    const auto type = sarn::normalizedControlType(typeWord);
    if (!type)
        return std::nullopt;

    // Without a key, one is made from the type and the place counted from 1: a slider at index 2
    // becomes "slider_3".
    const QString baseKey = sarn::normalizedControlKey(
        textOf(object, u"key"_s).value_or(*type + u'_' + QString::number(index + 1)));
    if (baseKey.isEmpty())
        return std::nullopt;
    // Taken only after type and key have passed, so an item refused above uses up no name.
    const QString key = usedKeys.take(baseKey);

    const bool isAsset = *type == u"asset";
    const auto role = textOf(object, u"role"_s);
    // The global slot's stand-in field of older documents is not a control; its key stays used.
    if (isAsset && key.toLower() == u"primary_asset" && role == u"legacy"_s)
        return std::nullopt;

    ToolSchemaControlDescriptor descriptor;
    descriptor.key = key;
    descriptor.type = *type;
    descriptor.isMultiline = sarn::isMultilineControlType(typeWord);
    descriptor.label = sarn::clampedControlText(textOf(object, u"label"_s), key, kLabelLength);
    const QString defaultGroup = isAsset              ? u"Assets"_s
                                 : *type == u"button" ? u"Actions"_s
                                                      : u"General"_s;
    descriptor.group =
        sarn::clampedControlText(textOf(object, u"group"_s), defaultGroup, kGroupLength);
    descriptor.options = sarn::controlStringList(object.value(u"options"_s));
    descriptor.min = sarn::jsonDoubleValue(object.value(u"min"_s));
    descriptor.max = sarn::jsonDoubleValue(object.value(u"max"_s));
    descriptor.step = sarn::jsonDoubleValue(object.value(u"step"_s));
    if (isAsset) {
        descriptor.assetKind = sarn::normalizedAssetKind(textOf(object, u"kind"_s));
        descriptor.assetMaxItems =
            maxItemsFor(*descriptor.assetKind, sarn::jsonDoubleValue(object.value(u"maxItems"_s)));
    }
    // Comes after key, type, options and min are set, since defaultValueForType reads them. A
    // declared null counts as declared and is kept.
    descriptor.defaultValue = object.contains(u"defaultValue"_s) ? object.value(u"defaultValue"_s)
                                                                 : defaultValueForType(descriptor);
    descriptor.unit = textOf(object, u"unit"_s);
    descriptor.assetRole = role;
    descriptor.assetAccept = sarn::controlStringList(object.value(u"accept"_s));
    if (object.contains(u"preserveTransparency"_s))
        descriptor.preserveTransparency = sarn::isTruthy(object.value(u"preserveTransparency"_s));
    // Without an action of its own, a button uses its final key, the one made unique above.
    if (*type == u"button")
        descriptor.action = sarn::normalizedControlKey(textOf(object, u"action"_s).value_or(key));
    return descriptor;
}

} // namespace sarn
