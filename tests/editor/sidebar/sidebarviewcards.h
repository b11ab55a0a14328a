// Card lists for the sidebar view tests: entries made the way the section list makes them.
#pragma once

#include <editor/sidebar/sectionlist.h>

#include <QSet>
#include <QStringList>

namespace sarn::test {

// Every slider runs from 0 to 10 in steps of 0.5. The value is stored as given, so a caller who
// wants a valid control stays in that range. The label is the key, which lets a test look for
// either.
inline SarnControl sliderControl(const QString &key, double value)
{
    SarnControl control;
    control.key = key;
    control.label = key;
    control.type = QStringLiteral("slider");
    control.value = SarnControlValue::fromNumber(value);
    control.min = 0;
    control.max = 10;
    control.step = 0.5;
    return control;
}

inline SarnControl toggleControl(const QString &key)
{
    SarnControl control;
    control.key = key;
    control.label = key;
    control.type = QStringLiteral("toggle");
    control.value = SarnControlValue::fromBool(false);
    return control;
}

// A card per id: "ratio" and "typography" are those cards, anything else a group card of that
// name holding one slider keyed after the group.
inline SarnSidebarCard cardFor(const QString &id)
{
    if (id == SarnSidebarCard::ratioID())
        return {id, QStringLiteral("Aspect Ratio"), SarnSidebarCard::Kind::Ratio, false, {}};
    if (id == SarnSidebarCard::typographyID())
        return {id, QStringLiteral("Typography"), SarnSidebarCard::Kind::Typography, false, {}};
    if (id == SarnSidebarCard::projectionID())
        return {id, QStringLiteral("Projection"), SarnSidebarCard::Kind::Projection, false, {}};
    // The id serves as the group's id and its name: "Logo" gives a card Logo whose one slider is
    // LogoAmount at 2.
    SarnControlGroup group{id, id, {sliderControl(id + QStringLiteral("Amount"), 2)}};
    return {id, id, SarnSidebarCard::Kind::Group, false, group};
}

// Works out each entry's flags from its place in the list and from the two optional arguments:
// `expanded` holds card ids, and ids without a card have no effect.
inline SidebarSectionList sectionListFor(const QList<SarnSidebarCard> &cards,
                                         const QSet<QString> &expanded = {},
                                         const std::optional<SarnSidebarDragEntity> &dragged = {})
{
    SidebarSectionList list;
    list.draggedEntity = dragged;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        SidebarSectionEntry entry;
        entry.card = cards.at(i);
        entry.position = i;
        entry.isFirst = i == 0;
        entry.isLast = i == cards.size() - 1;
        // Only a dragged card marks an entry. While an item is dragged no entry is marked, though
        // the list still carries the item in draggedEntity.
        entry.isBeingDragged = dragged && *dragged == SarnSidebarDragEntity::card(cards.at(i).id);
        entry.isExpanded = expanded.contains(cards.at(i).id);
        entry.showsSeparator = i > 0;
        // Three cards get 18, 18 and 6 below them; a single card is first and last at once and
        // gets 6.
        entry.spacingBelow = entry.isLast ? 6 : 18;
        // False only for a card of the Group kind that carries no group.
        entry.showsSectionView =
            cards.at(i).kind != SarnSidebarCard::Kind::Group || cards.at(i).group.has_value();
        list.entries.append(entry);
    }
    if (cards.isEmpty())
        list.emptyNotice = SidebarSectionList::EmptyNotice::HiddenControlsNotice;
    return list;
}

inline SidebarSectionList sectionListFor(const QStringList &ids, const QSet<QString> &expanded = {},
                                         const std::optional<SarnSidebarDragEntity> &dragged = {})
{
    QList<SarnSidebarCard> cards;
    for (const QString &id : ids)
        cards.append(cardFor(id));
    return sectionListFor(cards, expanded, dragged);
}

} // namespace sarn::test
