#include "sidebarhidetargetmodel.h"

#include "sidebardragdrop.h"

SidebarHideTargetModel::SidebarHideTargetModel(SidebarArrangementRequests &arrangement,
                                               sarn::SidebarFeedback &feedback, QObject *parent)
    : QObject(parent)
    , m_arrangement(arrangement)
    , m_feedback(feedback)
{}

void SidebarHideTargetModel::setDragging(bool dragging)
{
    if (!dragging)
        setTargeted(false);
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    Q_EMIT isDraggingChanged();
}

void SidebarHideTargetModel::setTargeted(bool targeted)
{
    if (m_isTargeted == targeted)
        return;
    if (sarn::sidebarHideTargetTaps(m_isTargeted, targeted))
        m_feedback.haptic(sarn::SidebarHaptic::Alignment);
    m_isTargeted = targeted;
    Q_EMIT isTargetedChanged();
}

QString SidebarHideTargetModel::title() const
{
    return sarn::sidebarHideTargetTitle(m_isTargeted);
}

QString SidebarHideTargetModel::help() const
{
    return sarn::sidebarHideTargetHelp(m_isTargeted);
}

bool SidebarHideTargetModel::performDrop()
{
    const bool hidden = m_arrangement.hideDraggedSidebarEntity();
    if (hidden)
        setDragging(false);
    return hidden;
}
