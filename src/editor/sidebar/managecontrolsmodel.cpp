/*
 * Keeps the state of a sheet for managing the sidebar's cards and controls, and flattens it into
 * one list of card and item rows. Filter, expansion, open rename and dragged entity live here;
 * changes to the cards themselves go out through m_requests and show once setInputs() brings the
 * new cards and layout. Methods change the state first and then call rebuildRows(), which derives
 * all rows afresh and leaves the differences to the keyed row model. Starting a drag or dismissing
 * the sheet commits an open rename first.
 */
#include "managecontrolsmodel.h"

#include "sidebardragdrop.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

// The base model finds a value by its role minus RowKindRole, so the value lists in rebuildRows()
// must follow the order of the roles, without gaps.
ManageControlsRowModel::ManageControlsRowModel(QObject *parent)
    : KeyedListModel(RowKindRole, parent)
{}

QHash<int, QByteArray> ManageControlsRowModel::roleNames() const
{
    return {
        {RowKindRole, "rowKind"},
        {CardIDRole, "cardID"},
        {GroupNameRole, "groupName"},
        {ControlKeyRole, "controlKey"},
        {TitleRole, "title"},
        {DetailRole, "detail"},
        {LooksHiddenRole, "looksHidden"},
        {IsOnRole, "isOn"},
        {SwitchEnabledRole, "switchEnabled"},
        {CanExpandRole, "canExpand"},
        {IsExpandedRole, "isExpanded"},
        {IsEditingRole, "isEditing"},
        {IsBeingDraggedRole, "isBeingDragged"},
        {EndsSectionRole, "endsSection"},
    };
}

ManageControlsModel::ManageControlsModel(ControlManagementRequests &requests, EditorClock &clock,
                                         QObject *parent)
    : QObject(parent)
    , m_requests(requests)
    , m_clock(clock)
    , m_rows(new ManageControlsRowModel(this))
{}

void ManageControlsModel::setInputs(const QList<SarnSidebarCard> &cards,
                                    const SarnControlLayout &layout)
{
    // The ids are collected before m_cards is replaced. Comparing them separates a changed list of
    // cards from a mere change of title, visibility or controls, which leaves the expansion alone.
    QStringList idsBefore;
    QStringList idsAfter;
    for (const SarnSidebarCard &card : m_cards)
        idsBefore.append(card.id);
    for (const SarnSidebarCard &card : cards)
        idsAfter.append(card.id);
    if (cards == m_cards && layout == m_layout)
        return;
    m_cards = cards;
    m_layout = layout;
    // A reorder counts as a change of the list: a user who collapsed every card sees the group
    // cards open again.
    if (idsBefore != idsAfter)
        m_expandedCardIDs = sarn::syncedExpandedCardIDs(m_expandedCardIDs, m_cards);
    rebuildRows();
}

void ManageControlsModel::present()
{
    if (m_isPresented)
        return;
    m_filter = ControlManagementVisibilityFilter::All;
    // Synced from an empty set, so what was expanded at the last showing has no influence.
    m_expandedCardIDs = sarn::syncedExpandedCardIDs({}, m_cards);
    m_editingTarget.reset();
    m_nameDraft.clear();
    m_draggedEntity.reset();
    // Outdates a timer still pending from an earlier drag; it finds another token and does
    // nothing.
    ++m_tapSuppressionToken;
    m_suppressCardRowTap = false;
    m_isPresented = true;
    rebuildRows();
    Q_EMIT nameDraftChanged();
    Q_EMIT suppressesCardRowTapChanged();
    Q_EMIT presentedChanged();
}

void ManageControlsModel::dismiss()
{
    if (!m_isPresented)
        return;
    // There is no Cancel: what changed stays changed, and a rename still open loses its focus
    // as the sheet goes, which commits it.
    commitRename();
    m_draggedEntity.reset();
    m_isPresented = false;
    rebuildRows();
    Q_EMIT presentedChanged();
}

void ManageControlsModel::discard()
{
    // With the target cleared before dismiss(), its commitRename() returns at once and the draft
    // is not stored.
    m_editingTarget.reset();
    m_nameDraft.clear();
    dismiss();
}

QString ManageControlsModel::summaryText() const
{
    // Drawn from all cards, whatever the filter shows.
    return sarn::controlManagementSummary(m_cards, m_layout);
}

QString ManageControlsModel::statusText() const
{
    // The card count is the one left by the last rebuildRows(), so it is up to date only after the
    // rows are.
    return sarn::controlManagementStatus(m_filter, m_displayedCardCount, isRenaming());
}

void ManageControlsModel::setFilter(ControlManagementVisibilityFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuildRows();
}

void ManageControlsModel::setFilterName(const QString &name)
{
    // A name that yields no filter leaves the current one in place.
    if (const auto filter = sarn::visibilityFilterFromName(name))
        setFilter(*filter);
}

QVariantList ManageControlsModel::filterOptions() const
{
    QVariantList options;
    for (const ControlManagementVisibilityFilter filter : sarn::allVisibilityFilters())
        options.append(QVariantMap{{u"name"_s, sarn::visibilityFilterName(filter)},
                                   {u"title"_s, sarn::visibilityFilterTitle(filter)}});
    return options;
}

// --- Rename ---------------------------------------------------------------------------------

void ManageControlsModel::setNameDraft(const QString &draft)
{
    if (draft == m_nameDraft)
        return;
    m_nameDraft = draft;
    Q_EMIT nameDraftChanged();
}

void ManageControlsModel::beginCardRename(const QString &cardID)
{
    const SarnSidebarCard *found = card(cardID);
    if (!found)
        return;
    // Set ahead of rebuildRows(), which compares each row with the target to fill its isEditing
    // value.
    m_editingTarget = ControlManagementEditingTarget::card(cardID);
    setNameDraft(found->title);
    rebuildRows();
}

void ManageControlsModel::beginItemRename(const QString &controlKey)
{
    const SarnSidebarCard *owner = nullptr;
    const SarnControl *found = control(controlKey, &owner);
    if (!found)
        return;
    m_editingTarget = ControlManagementEditingTarget::item(controlKey);
    setNameDraft(found->label);
    rebuildRows();
}

void ManageControlsModel::commitRename()
{
    if (!m_editingTarget)
        return;
    // Target and name are copied because both members are emptied before the request is sent. An
    // empty name is passed on too.
    const ControlManagementEditingTarget target = *m_editingTarget;
    const QString name = m_nameDraft.trimmed();
    // Cleared first: the rename's own refresh of the inputs must find no rename open.
    m_editingTarget.reset();
    m_nameDraft.clear();
    rebuildRows();
    Q_EMIT nameDraftChanged();
    if (target.kind == ControlManagementEditingTarget::Kind::Card)
        m_requests.renameSidebarCard(target.id, name);
    else
        m_requests.renameControlItem(target.id, name);
}

void ManageControlsModel::handleExitCommand()
{
    // Works in two stages: with a rename open the command only drops the draft and the sheet
    // stays; without one it dismisses the sheet.
    if (!m_editingTarget) {
        dismiss();
        return;
    }
    m_editingTarget.reset();
    m_nameDraft.clear();
    rebuildRows();
    Q_EMIT nameDraftChanged();
}

// --- Expansion ------------------------------------------------------------------------------

void ManageControlsModel::toggleExpanded(const QString &cardID)
{
    const SarnSidebarCard *found = card(cardID);
    if (!found || !found->group)
        return;
    // QSet::remove() tells whether the id was there, so a failed removal means the card was
    // collapsed and is now to be expanded.
    if (!m_expandedCardIDs.remove(cardID))
        m_expandedCardIDs.insert(cardID);
    rebuildRows();
}

void ManageControlsModel::tapCardRow(const QString &cardID)
{
    const SarnSidebarCard *found = card(cardID);
    // A tap is ignored during a rename or a drag and for a short time around a drag's start and
    // end, so the gesture does not also toggle the card.
    if (!found || m_editingTarget || m_draggedEntity || m_suppressCardRowTap)
        return;
    // Asks with the items the current filter shows, just as rebuildRows() does for canExpand, so a
    // tap acts only where the row says it can expand.
    if (!sarn::managedCardCanExpand(*found,
                                    sarn::displayedControlItems(m_filter, *found, m_layout)))
        return;
    toggleExpanded(cardID);
}

// --- Visibility -----------------------------------------------------------------------------

void ManageControlsModel::setCardVisible(const QString &cardID, bool visible)
{
    m_requests.setSidebarCardHidden(cardID, !visible);
}

void ManageControlsModel::setItemVisible(const QString &controlKey, bool visible)
{
    const SarnSidebarCard *owner = nullptr;
    // An item of a hidden card keeps its own state until the card is shown.
    if (control(controlKey, &owner) && owner->hidden)
        return;
    m_requests.setControlItemHidden(controlKey, !visible);
}

void ManageControlsModel::toggleCardVisibility(const QString &cardID)
{
    if (const SarnSidebarCard *found = card(cardID))
        setCardVisible(cardID, found->hidden);
}

void ManageControlsModel::toggleItemVisibility(const QString &controlKey)
{
    setItemVisible(controlKey, m_layout.isItemHidden(controlKey));
}

// --- Dragging -------------------------------------------------------------------------------

QString ManageControlsModel::beginDrag(const SarnSidebarDragEntity &entity)
{
    // The rename is committed before the entity is set, so the rows and inputs it refreshes do not
    // yet show a drag.
    commitRename();
    suppressCardRowTapBriefly();
    m_draggedEntity = entity;
    rebuildRows();
    return sarn::sidebarDragPayload(entity);
}

QString ManageControlsModel::beginCardDrag(const QString &cardID)
{
    return beginDrag(SarnSidebarDragEntity::card(cardID));
}

QString ManageControlsModel::beginItemDrag(const QString &groupName, const QString &controlKey)
{
    return beginDrag(SarnSidebarDragEntity::item(groupName, controlKey));
}

void ManageControlsModel::cardDropEntered(const QString &cardID)
{
    if (!m_draggedEntity)
        return;
    // Moves are requested as the drag enters a card, not at the drop: dragging A over B and then C
    // asks for two moves. Entering the dragged card's own row asks for none.
    if (const auto *dragged = m_draggedEntity->asCard(); dragged && dragged->id != cardID)
        m_requests.moveSidebarCard(dragged->id, cardID);
}

void ManageControlsModel::itemDropEntered(const QString &groupName, const QString &controlKey)
{
    if (!m_draggedEntity)
        return;
    const auto *dragged = m_draggedEntity->asItem();
    // Items change places only within their own group; entering an item of another group does
    // nothing.
    if (dragged && dragged->groupName == groupName && dragged->controlKey != controlKey)
        m_requests.moveSidebarItem(groupName, dragged->controlKey, controlKey);
}

void ManageControlsModel::finishDrag()
{
    // Renewed even when no drag is recorded, so a tap that arrives with the release is still
    // ignored.
    suppressCardRowTapBriefly();
    if (!m_draggedEntity)
        return;
    m_draggedEntity.reset();
    rebuildRows();
}

void ManageControlsModel::suppressCardRowTapBriefly()
{
    // Each call takes a new token and starts its own timer. If a drag begins with token 5 and ends
    // with 6, the timer of 5 finds 6 and returns, and the timer of 6 lifts the suppression, so the
    // full time counts from the end of the drag.
    const quint64 token = ++m_tapSuppressionToken;
    if (!m_suppressCardRowTap) {
        m_suppressCardRowTap = true;
        Q_EMIT suppressesCardRowTapChanged();
    }
    // Only the latest suppression ends it.
    m_clock.schedule(tapSuppression, this, [this, token] {
        if (token != m_tapSuppressionToken || !m_suppressCardRowTap)
            return;
        m_suppressCardRowTap = false;
        Q_EMIT suppressesCardRowTapChanged();
    });
}

void ManageControlsModel::resetToDefault()
{
    m_requests.resetControlLayout();
}

// --- Rows -----------------------------------------------------------------------------------

const SarnSidebarCard *ManageControlsModel::card(const QString &cardID) const
{
    // The pointer leads into m_cards and holds only until setInputs() replaces that list, so use
    // it at once and do not store it.
    for (const SarnSidebarCard &shown : m_cards)
        if (shown.id == cardID)
            return &shown;
    return nullptr;
}

const SarnControl *ManageControlsModel::control(const QString &controlKey,
                                                const SarnSidebarCard **owner) const
{
    for (const SarnSidebarCard &shown : m_cards) {
        if (!shown.group)
            continue;
        for (const SarnControl &item : shown.group->controls) {
            // The first card with the key wins. Both pointers lead into m_cards and last no longer
            // than those from card().
            if (item.key == controlKey) {
                *owner = &shown;
                return &item;
            }
        }
    }
    return nullptr;
}

void ManageControlsModel::rebuildRows()
{
    QList<KeyedListModel::Row> rows;
    const QList<SarnSidebarCard> displayed =
        sarn::displayedManagedCards(m_filter, m_cards, m_layout);
    const auto isEditing = [this](ControlManagementEditingTarget::Kind kind, const QString &id) {
        return m_editingTarget && m_editingTarget->kind == kind && m_editingTarget->id == id;
    };
    for (const SarnSidebarCard &shown : displayed) {
        const QList<SarnControl> items = sarn::displayedControlItems(m_filter, shown, m_layout);
        const bool isExpanded = shown.group && m_expandedCardIDs.contains(shown.id);
        // Decides which row ends the section. An expanded card with three listed items has
        // endsSection false on its own row and false, false, true on the items; a card without
        // listed items ends its section itself.
        const bool listsItems = isExpanded && !items.isEmpty();
        const QString groupName = shown.group ? shown.group->name : QString();
        // The card and item prefixes keep the two kinds of key apart. Rows need distinct keys,
        // because setRows() of the base model leaves out a later row whose key it has already
        // seen.
        KeyedListModel::Row cardRow{u"card:"_s + shown.id, {}};
        // In the order of the roles. The count text takes all the group's controls, not just those
        // the filter lets through, and a card's switch is always enabled.
        cardRow.values = {
            u"card"_s,
            shown.id,
            groupName,
            QString(),
            shown.title,
            shown.group ? sarn::managedControlCountText(shown.group->controls.size()) : QString(),
            shown.hidden,
            !shown.hidden,
            true,
            sarn::managedCardCanExpand(shown, items),
            isExpanded,
            isEditing(ControlManagementEditingTarget::Kind::Card, shown.id),
            m_draggedEntity == SarnSidebarDragEntity::card(shown.id),
            !listsItems,
        };
        rows.append(cardRow);
        if (!isExpanded)
            continue;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const SarnControl &item = items.at(i);
            KeyedListModel::Row itemRow{u"item:"_s + groupName + u":"_s + item.key, {}};
            // The switch shows the item's own state from the layout even while its card is hidden,
            // but is then disabled, in line with setItemVisible(), which refuses the change.
            itemRow.values = {
                u"item"_s,
                shown.id,
                groupName,
                item.key,
                item.label,
                item.type,
                sarn::controlCountsAsHidden(shown, item, m_layout),
                !m_layout.isItemHidden(item.key),
                !shown.hidden,
                false,
                false,
                isEditing(ControlManagementEditingTarget::Kind::Item, item.key),
                m_draggedEntity == SarnSidebarDragEntity::item(groupName, item.key),
                i == items.size() - 1,
            };
            rows.append(itemRow);
        }
    }
    // Stored before the rows and the signal go out, so a listener that reads statusText() gets the
    // new count.
    m_displayedCardCount = displayed.size();
    m_rows->setEntries(rows);
    Q_EMIT listChanged();
}
