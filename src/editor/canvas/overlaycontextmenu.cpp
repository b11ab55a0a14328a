/*
 * Builds the context menu for one overlay from the runtime's report of it and its selection state.
 * The order of entries is fixed, while titles, icons and flags follow the target; Replace and
 * Delete are present only for some kinds.
 */
#include "overlaycontextmenu.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QList<SarnOverlayContextMenuItem>
overlayContextMenuItems(const SarnOverlayUIRuntimeEvent::ContextTarget &target, bool isSelected)
{
    QList<SarnOverlayContextMenuItem> items;
    // A locked overlay cannot be newly selected, but one that is already selected can still be
    // deselected.
    items.append({(isSelected ? u"Deselect "_s : u"Select "_s) + target.label,
                  u"toggle-select"_s,
                  {},
                  isSelected ? u"checkmark.circle"_s : u"cursorarrow.click"_s,
                  isSelected || !target.locked,
                  false});
    items.append(
        {u"Bring to Front"_s, u"bring-to-front"_s, u"]"_s, {}, target.canBringToFront, true});
    items.append(
        {u"Bring Forward"_s, u"bring-forward"_s, u"Shift+]"_s, {}, target.canBringForward, false});
    items.append(
        {u"Send Backward"_s, u"send-backward"_s, u"Shift+["_s, {}, target.canSendBackward, false});
    items.append({u"Send to Back"_s, u"send-to-back"_s, u"["_s, {}, target.canSendToBack, false});
    items.append({(target.locked ? u"Unlock "_s : u"Lock "_s) + target.label,
                  u"toggle-lock"_s,
                  {},
                  target.locked ? u"lock.open.fill"_s : u"lock.fill"_s,
                  true,
                  true});
    const bool isMedia = target.kind == u"image" || target.kind == u"video";
    if (isMedia)
        items.append({u"Replace"_s, u"replace"_s, {}, u"photo.on.rectangle"_s, true, true});
    // The last flag moves with the kind: for an image or video Replace carries it, otherwise
    // Duplicate does, so just one of the two has it.
    items.append({u"Duplicate"_s, u"duplicate"_s, {}, u"plus.square.on.square"_s, true, !isMedia});
    // Text gets no Delete entry at all, whereas an original "sarn" target keeps the entry with its
    // flag off.
    if (target.kind != u"text")
        items.append({u"Delete"_s,
                      u"delete"_s,
                      {},
                      u"trash"_s,
                      !(target.kind == u"sarn" && target.isOriginal),
                      false});
    return items;
}

} // namespace sarn
