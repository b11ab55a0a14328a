// The canvas context menu of an overlay: its items in order, which are offered and which are
// enabled for the layer the runtime reported under the pointer. The chosen item's action id goes
// back to the runtime, which carries the action out.
#pragma once

#include <document/overlaymessages.h>

#include <QList>
#include <QString>

struct SarnOverlayContextMenuItem
{
    QString title;
    QString actionID;
    // Shown beside the title only; the canvas's own keys act on the selection.
    QString shortcutText;
    QString symbol;
    bool isEnabled = true;
    // A separator stands before this item.
    bool startsGroup = false;

    bool operator==(const SarnOverlayContextMenuItem &) const = default;
};

namespace sarn {

QList<SarnOverlayContextMenuItem>
overlayContextMenuItems(const SarnOverlayUIRuntimeEvent::ContextTarget &target, bool isSelected);

} // namespace sarn
