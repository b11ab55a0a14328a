/*
 * Works out what the Manage Controls sheet lists and says, from the cards, layout and filter
 * passed in on each call. The rule for one control decides the item list, and the item list in
 * turn helps decide whether its card is listed, so a card and its rows follow the same test. The
 * summary counts by a separate rule that ignores the filter. Nothing is kept between calls except
 * the constant list of filters, which also drives the lookup by name.
 */
#include "managecontrolsrules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

// The switch has no default, so a compiler can warn when a new filter is not handled; the return
// after it covers a value outside the enumerators.
QString visibilityFilterName(ControlManagementVisibilityFilter filter)
{
    switch (filter) {
    case ControlManagementVisibilityFilter::All:
        return u"all"_s;
    case ControlManagementVisibilityFilter::Visible:
        return u"visible"_s;
    case ControlManagementVisibilityFilter::Hidden:
        return u"hidden"_s;
    }
    return {};
}

// Searches by the names visibilityFilterName gives, so the two directions cannot drift apart. The
// match is exact: "hidden" is found, while the title "Hidden" gives nullopt.
std::optional<ControlManagementVisibilityFilter> visibilityFilterFromName(const QString &name)
{
    for (const ControlManagementVisibilityFilter filter : allVisibilityFilters())
        if (visibilityFilterName(filter) == name)
            return filter;
    return std::nullopt;
}

QString visibilityFilterTitle(ControlManagementVisibilityFilter filter)
{
    switch (filter) {
    case ControlManagementVisibilityFilter::All:
        return u"All"_s;
    case ControlManagementVisibilityFilter::Visible:
        return u"Visible"_s;
    case ControlManagementVisibilityFilter::Hidden:
        return u"Hidden"_s;
    }
    return {};
}

// Built once on the first call, so the reference stays valid afterwards. A filter left out of this
// list could not be found by name.
const QList<ControlManagementVisibilityFilter> &allVisibilityFilters()
{
    static const QList<ControlManagementVisibilityFilter> filters = {
        ControlManagementVisibilityFilter::All, ControlManagementVisibilityFilter::Visible,
        ControlManagementVisibilityFilter::Hidden};
    return filters;
}

bool controlCountsAsHidden(const SarnSidebarCard &card, const SarnControl &control,
                           const SarnControlLayout &layout)
{
    return card.hidden || layout.isItemHidden(control.key);
}

bool showsControlItem(ControlManagementVisibilityFilter filter, const SarnSidebarCard &card,
                      const SarnControl &control, const SarnControlLayout &layout)
{
    switch (filter) {
    case ControlManagementVisibilityFilter::All:
        return true;
    case ControlManagementVisibilityFilter::Visible:
        return !controlCountsAsHidden(card, control, layout);
    case ControlManagementVisibilityFilter::Hidden:
        return controlCountsAsHidden(card, control, layout);
    }
    return false;
}

QList<SarnControl> displayedControlItems(ControlManagementVisibilityFilter filter,
                                         const SarnSidebarCard &card,
                                         const SarnControlLayout &layout)
{
    QList<SarnControl> items;
    // Leaves before the loop below reads through a group that is not there.
    if (!card.group)
        return items;
    for (const SarnControl &control : card.group->controls)
        if (showsControlItem(filter, card, control, layout))
            items.append(control);
    return items;
}

bool showsManagedCard(ControlManagementVisibilityFilter filter, const SarnSidebarCard &card,
                      const SarnControlLayout &layout)
{
    switch (filter) {
    case ControlManagementVisibilityFilter::All:
        return true;
    case ControlManagementVisibilityFilter::Visible:
        // In a hidden card each control counts as hidden, so its Visible list is empty and the
        // card stays out.
        return !card.hidden || !displayedControlItems(filter, card, layout).isEmpty();
    case ControlManagementVisibilityFilter::Hidden:
        // A shown card with three controls, one of them hidden by key, is listed here for that one
        // control; a hidden card is listed even without a group.
        return card.hidden || !displayedControlItems(filter, card, layout).isEmpty();
    }
    return false;
}

QList<SarnSidebarCard> displayedManagedCards(ControlManagementVisibilityFilter filter,
                                             const QList<SarnSidebarCard> &cards,
                                             const SarnControlLayout &layout)
{
    QList<SarnSidebarCard> shown;
    for (const SarnSidebarCard &card : cards)
        if (showsManagedCard(filter, card, layout))
            shown.append(card);
    return shown;
}

bool managedCardCanExpand(const SarnSidebarCard &card, const QList<SarnControl> &displayedItems)
{
    return !displayedItems.isEmpty() || (card.group && !card.group->controls.isEmpty());
}

// Example: a hidden card with three controls, one hidden by key, and a shown card without a group
// give "2 cards - 3 controls - 2 hidden". The other two controls add nothing to the hidden count,
// although the filter treats them as hidden through their card.
QString controlManagementSummary(const QList<SarnSidebarCard> &cards,
                                 const SarnControlLayout &layout)
{
    qsizetype controls = 0;
    qsizetype hidden = 0;
    for (const SarnSidebarCard &card : cards) {
        hidden += card.hidden ? 1 : 0;
        if (!card.group)
            continue;
        controls += card.group->controls.size();
        hidden += std::count_if(
            card.group->controls.cbegin(), card.group->controls.cend(),
            [&](const SarnControl &control) { return layout.isItemHidden(control.key); });
    }
    return QString::number(cards.size()) + u" cards - "_s + QString::number(controls) +
           u" controls - "_s + QString::number(hidden) + u" hidden"_s;
}

QString controlManagementStatus(ControlManagementVisibilityFilter filter,
                                qsizetype displayedCardCount, bool isRenaming)
{
    if (isRenaming)
        return u"Renaming"_s;
    const QString count = QString::number(displayedCardCount);
    switch (filter) {
    case ControlManagementVisibilityFilter::All:
        return count + u" cards displayed"_s;
    case ControlManagementVisibilityFilter::Visible:
        return count + u" visible cards displayed"_s;
    case ControlManagementVisibilityFilter::Hidden:
        return count + u" hidden groups displayed"_s;
    }
    return count;
}

QString managedControlCountText(qsizetype count)
{
    return count == 1 ? u"1 control"_s : QString::number(count) + u" controls"_s;
}

QSet<QString> syncedExpandedCardIDs(const QSet<QString> &expanded,
                                    const QList<SarnSidebarCard> &cards)
{
    QSet<QString> groupCards;
    for (const SarnSidebarCard &card : cards)
        if (card.group)
            groupCards.insert(card.id);
    // An empty set stands for "no choice yet", so passing one in after the last card was collapsed
    // also returns every group card.
    if (expanded.isEmpty())
        return groupCards;
    // With a and b expanded and groups b and c present, the result is b: a is gone and c, being
    // new, stays collapsed. The intersection changes the local set, not the caller's.
    return groupCards.intersect(expanded);
}

} // namespace sarn
