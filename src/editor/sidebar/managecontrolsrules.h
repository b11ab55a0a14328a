// The rules of the Manage Controls sheet as values: which cards and control items the
// visibility filter lists, which group cards are kept expanded, and the summary, status and
// count texts. The sheet's model and its tests read them; nothing here holds state.
#pragma once

#include "sidebarcards.h"

#include <document/controllayout.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The filter chosen in the sheet's header.
enum class ControlManagementVisibilityFilter { All, Visible, Hidden };

// The card or control item whose name is being edited in place.
struct ControlManagementEditingTarget
{
    enum class Kind { Card, Item };

    Kind kind = Kind::Card;
    // The card's id or the control's key.
    QString id;

    static ControlManagementEditingTarget card(const QString &cardID)
    {
        return {Kind::Card, cardID};
    }
    static ControlManagementEditingTarget item(const QString &key) { return {Kind::Item, key}; }

    bool operator==(const ControlManagementEditingTarget &) const = default;
};

namespace sarn {

// "all", "visible", "hidden"; any other text is no filter.
QString visibilityFilterName(ControlManagementVisibilityFilter filter);
std::optional<ControlManagementVisibilityFilter> visibilityFilterFromName(const QString &name);
// "All", "Visible", "Hidden".
QString visibilityFilterTitle(ControlManagementVisibilityFilter filter);
const QList<ControlManagementVisibilityFilter> &allVisibilityFilters();

// A control counts as hidden when its card is hidden or the layout hides its key.
bool controlCountsAsHidden(const SarnSidebarCard &card, const SarnControl &control,
                           const SarnControlLayout &layout);
bool showsControlItem(ControlManagementVisibilityFilter filter, const SarnSidebarCard &card,
                      const SarnControl &control, const SarnControlLayout &layout);
// The group's controls the filter lists, in the group's order; none for a card without group.
QList<SarnControl> displayedControlItems(ControlManagementVisibilityFilter filter,
                                         const SarnSidebarCard &card,
                                         const SarnControlLayout &layout);
// Under a filter, a card is listed when it is in the filter's state or lists an item.
bool showsManagedCard(ControlManagementVisibilityFilter filter, const SarnSidebarCard &card,
                      const SarnControlLayout &layout);
QList<SarnSidebarCard> displayedManagedCards(ControlManagementVisibilityFilter filter,
                                             const QList<SarnSidebarCard> &cards,
                                             const SarnControlLayout &layout);
// The chevron and the row tap work when the card lists items or its group has controls.
bool managedCardCanExpand(const SarnSidebarCard &card, const QList<SarnControl> &displayedItems);

// "<cards> cards - <controls> controls - <hidden> hidden": the hidden count adds hidden cards
// and hidden item keys of every group, whether or not their card is hidden too.
QString controlManagementSummary(const QList<SarnSidebarCard> &cards,
                                 const SarnControlLayout &layout);
// "Renaming" during a rename, else the listed cards' count and the filter's words.
QString controlManagementStatus(ControlManagementVisibilityFilter filter,
                                qsizetype displayedCardCount, bool isRenaming);
// "1 control", else "<n> controls".
QString managedControlCountText(qsizetype count);

// The expanded group cards after the card list changed: every group card when none is
// expanded, else those still present with a group.
QSet<QString> syncedExpandedCardIDs(const QSet<QString> &expanded,
                                    const QList<SarnSidebarCard> &cards);

} // namespace sarn
