// The user's edits of the controls sidebar's arrangement: hiding, showing, renaming and moving
// cards, groups and controls, and the reset. Each edit makes a new layout from the stored one;
// the commit rule then says what the window does with it. Post effects are the exception: their
// card and rows are hidden and shown by switching the effects off and on in the overlay state.
#pragma once

#include <document/controllayout.h>
#include <document/overlaystate.h>

#include <QString>
#include <QStringList>

#include <optional>

class EditorRuntime;

// What the window does to commit a layout edit, in this order: record one undo step without a
// coalescing key (so the step holds the layout from before), store the layout, refresh the
// dirty state. Nothing at all when layout is absent.
struct SarnLayoutCommit
{
    std::optional<SarnControlLayout> layout;

    bool recordsUndoStep() const { return layout.has_value(); }
    bool refreshesDirtyState() const { return layout.has_value(); }

    bool operator==(const SarnLayoutCommit &) const = default;
};

// Everything a hide or show of a card or a control item asks of the window.
struct SarnVisibilityEdit
{
    SarnLayoutCommit layoutCommit;
    // Applied with one undo step without coalescing key and pushed to the renderer.
    std::optional<SarnOverlayState> overlayState;
    // The card id to drop from the expanded cards and from the drag's expansion snapshot.
    std::optional<QString> collapsedCardID;

    bool operator==(const SarnVisibilityEdit &) const = default;
};

namespace sarn {

// The most characters a label keeps, counted as the user sees them.
inline constexpr qsizetype maxLayoutLabelCharacters = 80;
// A rename text as stored: white space and line breaks trimmed, then cut to its first 80
// characters. Empty means the default title is restored.
QString cleanedLayoutLabel(const QString &text);

// The commit rule: nothing in standalone mode or when the new layout equals the stored one.
SarnLayoutCommit layoutCommit(const SarnControlLayout &stored, const SarnControlLayout &edited,
                              bool isStandaloneMode);

// Pure edits of a layout. The projection card is left alone; hiding the post-effects card and
// hiding or showing a post-effect item leave the layout as it is (see the visibility edits).
SarnControlLayout layoutSettingCardVisible(const SarnControlLayout &layout, const QString &cardId,
                                           bool visible);
SarnControlLayout layoutSettingItemVisible(const SarnControlLayout &layout,
                                           const QString &controlKey, bool visible);
// A "group:" card id renames its group: that is how the post-effects card is titled.
SarnControlLayout layoutRenamingCard(const SarnControlLayout &layout, const QString &cardId,
                                     const QString &label);
SarnControlLayout layoutRenamingGroup(const SarnControlLayout &layout, const QString &groupName,
                                      const QString &label);
SarnControlLayout layoutRenamingItem(const SarnControlLayout &layout, const QString &controlKey,
                                     const QString &label);
// Moves the dragged card to the target's place in the full card list (hidden cards included).
// The new order lists every card of that list but the projection card, and the groups in card
// order. Unchanged when the ids are equal, either is the projection card or missing.
SarnControlLayout layoutMovingCard(const SarnControlLayout &layout, const QStringList &fullCardIds,
                                   const QString &draggedId, const QString &targetId);
// Moves the dragged key to the target's place among the group's keys (hidden items included;
// for "Post Effects" every effect's control key). Absent keys mean no group has that name.
SarnControlLayout layoutMovingItem(const SarnControlLayout &layout, const QString &groupName,
                                   const std::optional<QStringList> &groupKeys,
                                   const QString &draggedKey, const QString &targetKey);
// Every card, group and item visible, default titles and default order.
SarnControlLayout resetLayout();

// Hide (visible false) or show a card. Hiding the post-effects card switches every effect off
// and leaves the layout alone; showing it only marks the group shown, so the card reappears
// once an effect is switched on. A hidden card is collapsed.
SarnVisibilityEdit cardVisibilityEdit(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlay, const QString &cardId,
                                      bool visible, bool isStandaloneMode);
// Hide or show one item. A post effect's item switches the effect instead (filling a missing
// value, variant or colour from its defaults), and nothing when it is already in that state.
SarnVisibilityEdit itemVisibilityEdit(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlay, const QString &controlKey,
                                      bool visible, bool isStandaloneMode);

// Drops a hidden card from the expanded cards and from the snapshot a card drag restores at its
// end, so the end of the drag does not expand it again.
void collapseHiddenCard(EditorRuntime &runtime, const QString &cardId);

} // namespace sarn
