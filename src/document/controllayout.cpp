#include "controllayout.h"

#include "numbertext.h"
#include "texttools.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaxLabelCharacters = 80;

// Strings unchanged, numbers as their decimal text; JSON true and false count as the numbers 1 and
// 0 here, as everywhere the document model reads a number. Anything else is absent.
std::optional<QString> elementText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return sarn::numberObjectText(value);
    return std::nullopt;
}

QStringList readList(const QJsonValue &value)
{
    QStringList list;
    if (!value.isArray())
        return list;
    for (const QJsonValue &element : value.toArray()) {
        if (std::optional<QString> text = elementText(element))
            list.append(*text);
    }
    return list;
}

QMap<QString, QString> readLabels(const QJsonValue &value)
{
    QMap<QString, QString> labels;
    if (!value.isObject())
        return labels;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::optional<QString> text = elementText(it.value()))
            labels.insert(it.key(), *text);
    }
    return labels;
}

QMap<QString, QStringList> readItemOrder(const QJsonValue &value)
{
    QMap<QString, QStringList> order;
    if (!value.isObject())
        return order;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QStringList keys = readList(it.value());
        if (!keys.isEmpty())
            order.insert(it.key(), std::move(keys));
    }
    return order;
}

void writeList(QJsonObject &object, const QString &key, const QStringList &list)
{
    if (!list.isEmpty())
        object.insert(key, QJsonArray::fromStringList(list));
}

void writeLabels(QJsonObject &object, const QString &key, const QMap<QString, QString> &labels)
{
    if (labels.isEmpty())
        return;
    QJsonObject written;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        written.insert(it.key(), it.value());
    object.insert(key, written);
}

void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// Hiding and showing keep the two lists exclusive for the id being changed.
void setHidden(QStringList &hidden, QStringList &shown, const QString &id, bool hide)
{
    if (hide) {
        appendOnce(hidden, id);
        shown.removeAll(id);
    } else {
        hidden.removeAll(id);
        appendOnce(shown, id);
    }
}

void setLabel(QMap<QString, QString> &labels, const QString &key, const QString &label)
{
    const QString cut = sarn::firstCharacters(label.trimmed(), kMaxLabelCharacters);
    if (cut.isEmpty())
        labels.remove(key);
    else
        labels.insert(key, cut);
}

std::optional<QString> storedLabel(const QMap<QString, QString> &labels, const QString &key)
{
    const auto it = labels.find(key);
    if (it == labels.end())
        return std::nullopt;
    QString label = it.value().trimmed();
    if (label.isEmpty())
        return std::nullopt;
    return label;
}

// The group name of a group card id, or nullopt for any other card.
std::optional<QString> groupOfCard(const QString &cardId)
{
    const QString &prefix = SarnControlLayout::groupCardPrefix();
    if (!cardId.startsWith(prefix))
        return std::nullopt;
    return cardId.mid(prefix.size());
}

} // namespace

const QString &SarnControlLayout::groupCardPrefix()
{
    static const QString prefix = u"group:"_s;
    return prefix;
}

const QString &SarnControlLayout::postEffectsGroupName()
{
    static const QString name = u"Post Effects"_s;
    return name;
}

const QSet<QString> &SarnControlLayout::postEffectItemKeys()
{
    static const QSet<QString> keys{
        u"post-effect-brightness"_s,
        u"post-effect-contrast"_s,
        u"post-effect-saturation"_s,
        u"post-effect-hue"_s,
        u"post-effect-clarity"_s,
        u"post-effect-invert"_s,
        u"post-effect-grain"_s,
        u"post-effect-halftone"_s,
        u"post-effect-threshold"_s,
        u"post-effect-duotone"_s,
        u"post-effect-vignette"_s,
        u"post-effect-bloom"_s,
        u"post-effect-blur"_s,
        u"post-effect-paper-texture"_s,
        u"post-effect-plastic-texture"_s,
    };
    return keys;
}

const SarnControlLayout &SarnControlLayout::empty()
{
    static const SarnControlLayout layout;
    return layout;
}

SarnControlLayout SarnControlLayout::fromObject(const QJsonValue &object)
{
    SarnControlLayout layout;
    if (!object.isObject())
        return layout;
    const QJsonObject json = object.toObject();
    layout.cardOrder = readList(json.value(u"cardOrder"_s));
    layout.groupOrder = readList(json.value(u"groupOrder"_s));
    layout.itemOrder = readItemOrder(json.value(u"itemOrder"_s));
    layout.hiddenCards = readList(json.value(u"hiddenCards"_s));
    layout.shownCards = readList(json.value(u"shownCards"_s));
    layout.hiddenGroups = readList(json.value(u"hiddenGroups"_s));
    layout.shownGroups = readList(json.value(u"shownGroups"_s));
    layout.hiddenItems = readList(json.value(u"hiddenItems"_s));
    layout.cardLabels = readLabels(json.value(u"cardLabels"_s));
    layout.groupLabels = readLabels(json.value(u"groupLabels"_s));
    layout.itemLabels = readLabels(json.value(u"itemLabels"_s));
    return layout;
}

std::optional<QJsonObject> SarnControlLayout::jsonObject() const
{
    QJsonObject object;
    writeList(object, u"cardOrder"_s, cardOrder);
    writeList(object, u"groupOrder"_s, groupOrder);
    if (!itemOrder.isEmpty()) {
        QJsonObject written;
        for (auto it = itemOrder.begin(); it != itemOrder.end(); ++it)
            written.insert(it.key(), QJsonArray::fromStringList(it.value()));
        object.insert(u"itemOrder"_s, written);
    }
    writeList(object, u"hiddenCards"_s, hiddenCards);
    writeList(object, u"shownCards"_s, shownCards);
    writeList(object, u"hiddenGroups"_s, persistedHiddenGroups());
    writeList(object, u"shownGroups"_s, shownGroups);
    writeList(object, u"hiddenItems"_s, persistedHiddenItems());
    writeLabels(object, u"cardLabels"_s, cardLabels);
    writeLabels(object, u"groupLabels"_s, groupLabels);
    writeLabels(object, u"itemLabels"_s, itemLabels);
    if (object.isEmpty())
        return std::nullopt;
    return object;
}

bool SarnControlLayout::isEmpty() const
{
    return !jsonObject().has_value();
}

QStringList SarnControlLayout::persistedHiddenGroups() const
{
    QStringList groups = hiddenGroups;
    groups.removeAll(postEffectsGroupName());
    return groups;
}

QStringList SarnControlLayout::persistedHiddenItems() const
{
    QStringList items;
    for (const QString &key : hiddenItems) {
        if (!postEffectItemKeys().contains(key))
            items.append(key);
    }
    return items;
}

QString SarnControlLayout::cardLabel(const QString &cardId, const QString &defaultLabel) const
{
    return storedLabel(cardLabels, cardId).value_or(defaultLabel);
}

QString SarnControlLayout::groupLabel(const QString &groupName) const
{
    return storedLabel(groupLabels, groupName).value_or(groupName);
}

QString SarnControlLayout::itemLabel(const QString &controlKey, const QString &defaultLabel) const
{
    return storedLabel(itemLabels, controlKey).value_or(defaultLabel);
}

bool SarnControlLayout::isCardHidden(const QString &cardId) const
{
    if (const std::optional<QString> group = groupOfCard(cardId))
        return isGroupHidden(*group);
    return hiddenCards.contains(cardId);
}

bool SarnControlLayout::isGroupHidden(const QString &groupName) const
{
    return hiddenGroups.contains(groupName);
}

bool SarnControlLayout::isItemHidden(const QString &controlKey) const
{
    return hiddenItems.contains(controlKey);
}

void SarnControlLayout::setCardHidden(const QString &cardId, bool hidden)
{
    if (const std::optional<QString> group = groupOfCard(cardId))
        setGroupHidden(*group, hidden);
    else
        setHidden(hiddenCards, shownCards, cardId, hidden);
}

void SarnControlLayout::setGroupHidden(const QString &groupName, bool hidden)
{
    setHidden(hiddenGroups, shownGroups, groupName, hidden);
}

void SarnControlLayout::setItemHidden(const QString &controlKey, bool hidden)
{
    if (hidden)
        appendOnce(hiddenItems, controlKey);
    else
        hiddenItems.removeAll(controlKey);
}

void SarnControlLayout::setCardLabel(const QString &label, const QString &cardId)
{
    setLabel(cardLabels, cardId, label);
}

void SarnControlLayout::setGroupLabel(const QString &label, const QString &groupName)
{
    setLabel(groupLabels, groupName, label);
}

void SarnControlLayout::setItemLabel(const QString &label, const QString &controlKey)
{
    setLabel(itemLabels, controlKey, label);
}
