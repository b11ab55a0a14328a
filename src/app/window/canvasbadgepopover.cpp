/*
 * Holds a single value for both popovers, so showing one replaces the other; a replaced session
 * resets it to None.
 */
#include "canvasbadgepopover.h"

#include <editor/session/currentsession.h>

CanvasBadgePopover::CanvasBadgePopover(CurrentSession &current, QObject *parent)
    : QObject(parent)
{
    connect(&current, &CurrentSession::replaced, this, [this] { setShown(Shown::None); });
}

void CanvasBadgePopover::show(Shown popover)
{
    setShown(popover);
}

void CanvasBadgePopover::close(Shown popover)
{
    // A late close from one badge must not dismiss the popover the other has since opened.
    if (m_shown == popover)
        setShown(Shown::None);
}

void CanvasBadgePopover::setShown(Shown popover)
{
    if (popover == m_shown)
        return;
    m_shown = popover;
    Q_EMIT shownChanged();
}
