/*
 * Computes layout edits as values and leaves applying them to the caller. Each layout function
 * copies the given layout, changes the copy and returns it, or returns the input as it is when the
 * edit does not apply. The two visibility edits build on these functions and pass the result
 * through layoutCommit(), which drops an edit that changed nothing, and they add the overlay state
 * or the card to collapse. Only collapseHiddenCard() touches the running editor.
 */
#include "layoutedits.h"

#include "sidebarcards.h"

#include <document/posteffects.h>
#include <document/texttools.h>
#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Removes the dragged entry and puts it at the target's index as found before the removal, so
// a downward move lands after the target and an upward one before it.
std::optional<QStringList> movedList(QStringList list, const QString &dragged,
                                     const QString &target)
{
    // Both indexes are taken before the removal. Dragging A onto C in A, B, C gives from 0 and to
    // 2; the removal leaves B, C and the insertion at 2 gives B, C, A. Dragging C onto A inserts
    // at 0 and gives C, A, B. The index cannot pass the end, as it is at most the shortened list's
    // size.
    const qsizetype from = list.indexOf(dragged);
    const qsizetype to = list.indexOf(target);
    if (from < 0 || to < 0)
        return std::nullopt;
    list.removeAt(from);
    list.insert(to, dragged);
    return list;
}

} // namespace

namespace sarn {

QString cleanedLayoutLabel(const QString &text)
{
    // Trimming comes first, so leading white space does not use up the 80 characters.
    return firstCharacters(text.trimmed(), maxLayoutLabelCharacters);
}

SarnLayoutCommit layoutCommit(const SarnControlLayout &stored, const SarnControlLayout &edited,
                              bool isStandaloneMode)
{
    if (isStandaloneMode || edited == stored)
        return {};
    return {edited};
}

SarnControlLayout layoutSettingCardVisible(const SarnControlLayout &layout, const QString &cardId,
                                           bool visible)
{
    // Showing the post-effects card does go on to the layout, which clears a hidden mark stored
    // there; only hiding it is left to the overlay state.
    if (cardId == SarnSidebarCard::projectionID() ||
        (cardId == SarnSidebarCard::postEffectsCardID() && !visible))
        return layout;
    SarnControlLayout edited = layout;
    edited.setCardHidden(cardId, !visible);
    return edited;
}

SarnControlLayout layoutSettingItemVisible(const SarnControlLayout &layout,
                                           const QString &controlKey, bool visible)
{
    if (SarnPostEffectDefinition::fromControlKey(controlKey))
        return layout;
    SarnControlLayout edited = layout;
    edited.setItemHidden(controlKey, !visible);
    return edited;
}

SarnControlLayout layoutRenamingCard(const SarnControlLayout &layout, const QString &cardId,
                                     const QString &label)
{
    if (cardId == SarnSidebarCard::projectionID())
        return layout;
    const QString &prefix = SarnControlLayout::groupCardPrefix();
    // The label of a group card is kept under the bare group name, so the prefix is cut off and
    // both rename paths end in the same entry.
    if (cardId.startsWith(prefix))
        return layoutRenamingGroup(layout, cardId.mid(prefix.size()), label);
    SarnControlLayout edited = layout;
    edited.setCardLabel(cleanedLayoutLabel(label), cardId);
    return edited;
}

SarnControlLayout layoutRenamingGroup(const SarnControlLayout &layout, const QString &groupName,
                                      const QString &label)
{
    SarnControlLayout edited = layout;
    edited.setGroupLabel(cleanedLayoutLabel(label), groupName);
    return edited;
}

SarnControlLayout layoutRenamingItem(const SarnControlLayout &layout, const QString &controlKey,
                                     const QString &label)
{
    SarnControlLayout edited = layout;
    edited.setItemLabel(cleanedLayoutLabel(label), controlKey);
    return edited;
}

SarnControlLayout layoutMovingCard(const SarnControlLayout &layout, const QStringList &fullCardIds,
                                   const QString &draggedId, const QString &targetId)
{
    if (draggedId == targetId || draggedId == SarnSidebarCard::projectionID() ||
        targetId == SarnSidebarCard::projectionID())
        return layout;
    // The projection card is taken out before the indexes are looked up, so it neither shifts the
    // places nor enters the stored order.
    QStringList ids = fullCardIds;
    ids.removeAll(SarnSidebarCard::projectionID());
    const std::optional<QStringList> moved = movedList(ids, draggedId, targetId);
    if (!moved)
        return layout;

    SarnControlLayout edited = layout;
    edited.cardOrder = *moved;
    // The group order is rebuilt from the card order so the two cannot disagree: cards group:A, x,
    // group:B give the groups A, B.
    edited.groupOrder.clear();
    const QString &prefix = SarnControlLayout::groupCardPrefix();
    for (const QString &id : *moved) {
        if (id.startsWith(prefix))
            edited.groupOrder.append(id.mid(prefix.size()));
    }
    return edited;
}

SarnControlLayout layoutMovingItem(const SarnControlLayout &layout, const QString &groupName,
                                   const std::optional<QStringList> &groupKeys,
                                   const QString &draggedKey, const QString &targetKey)
{
    if (draggedKey == targetKey || !groupKeys)
        return layout;
    const std::optional<QStringList> moved = movedList(*groupKeys, draggedKey, targetKey);
    if (!moved)
        return layout;
    SarnControlLayout edited = layout;
    // The group's whole key list is stored, not just the two keys involved.
    edited.itemOrder.insert(groupName, *moved);
    return edited;
}

SarnControlLayout resetLayout()
{
    return SarnControlLayout::empty();
}

SarnVisibilityEdit cardVisibilityEdit(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlay, const QString &cardId,
                                      bool visible, bool isStandaloneMode)
{
    if (isStandaloneMode || cardId == SarnSidebarCard::projectionID())
        return {};
    SarnVisibilityEdit edit;
    edit.layoutCommit =
        layoutCommit(layout, layoutSettingCardVisible(layout, cardId, visible), isStandaloneMode);
    if (cardId == SarnSidebarCard::postEffectsCardID() && !visible) {
        const SarnOverlayState off = overlay.disablingAllPostEffects();
        // With no effect to switch off the state stays equal and is left out, so the window has no
        // overlay change to apply.
        if (off != overlay)
            edit.overlayState = off;
    }
    // Set for every hide that gets here, even when the layout commit is empty, as it is for the
    // post-effects card.
    if (!visible)
        edit.collapsedCardID = cardId;
    return edit;
}

SarnVisibilityEdit itemVisibilityEdit(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlay, const QString &controlKey,
                                      bool visible, bool isStandaloneMode)
{
    if (isStandaloneMode)
        return {};
    SarnVisibilityEdit edit;
    // An effect's item fills only the overlay state and returns with the layout commit empty; any
    // other item fills only the layout commit.
    if (const auto definition = SarnPostEffectDefinition::fromControlKey(controlKey)) {
        if (overlay.isPostEffectEnabled(definition->key) != visible)
            edit.overlayState = overlay.settingPostEffectEnabled(*definition, visible);
        return edit;
    }
    edit.layoutCommit =
        layoutCommit(layout, layoutSettingItemVisible(layout, controlKey, visible), false);
    return edit;
}

void collapseHiddenCard(EditorRuntime &runtime, const QString &cardId)
{
    // Asks before editing, so the runtime gets no edit that would change nothing.
    if (runtime.expandedSidebarCardIDs().contains(cardId))
        runtime.editExpandedSidebarCardIDs([&](QSet<QString> &ids) { ids.remove(cardId); });
    // Checked apart from the expanded cards, since a card may be in one set and not in the other.
    // The test for a value here is what allows the edit below to dereference the optional.
    const std::optional<QSet<QString>> &snapshot = runtime.sidebarDragExpandedCardSnapshot();
    if (snapshot && snapshot->contains(cardId))
        runtime.editSidebarDragExpandedCardSnapshot(
            [&](std::optional<QSet<QString>> &ids) { ids->remove(cardId); });
}

} // namespace sarn
