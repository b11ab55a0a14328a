// The floating "Drop here to hide" target shown under the sidebar while a card or a control item
// is dragged: whether it is shown, whether the drag hovers over it, its texts, and the drop that
// hides the dragged thing through the window's arrangement.
#pragma once

#include "sidebarplacement.h"
#include "sidebarrequests.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SidebarHideTargetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model makes its hide target.")

    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(bool isTargeted READ isTargeted WRITE setTargeted NOTIFY isTargetedChanged)
    Q_PROPERTY(QString title READ title NOTIFY isTargetedChanged)
    Q_PROPERTY(QString help READ help NOTIFY isTargetedChanged)

public:
    SidebarHideTargetModel(SidebarArrangementRequests &arrangement, sarn::SidebarFeedback &feedback,
                           QObject *parent = nullptr);

    // A card or item drag runs; its end also ends the hovering.
    void setDragging(bool dragging);

    bool isDragging() const { return m_isDragging; }
    bool isTargeted() const { return m_isTargeted; }
    // The drag came over the target (one tap) or left it.
    void setTargeted(bool targeted);
    QString title() const;
    QString help() const;

    // The drop: hides the dragged card or item and ends the drag. False, and nothing changes,
    // when no drag runs.
    Q_INVOKABLE bool performDrop();

Q_SIGNALS:
    void isDraggingChanged();
    void isTargetedChanged();

private:
    SidebarArrangementRequests &m_arrangement;
    sarn::SidebarFeedback &m_feedback;
    bool m_isDragging = false;
    bool m_isTargeted = false;
};
