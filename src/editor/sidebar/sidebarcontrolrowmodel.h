// Rows, one per key, as a keyed list model (the projection card's surfaces, the projector's
// handles; a group card's rows are SidebarGroupRowModel's): a reorder moves the rows' delegates,
// so a row being dragged keeps its pointer grab, and a renamed entry changes one row only.
#pragma once

#include "keyedlistmodel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SidebarControlRowModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The card's controls as its "controls" role gives them: maps with at least a key.
    Q_PROPERTY(QVariantList controls READ controls WRITE setControls NOTIFY controlsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ControlRole,
    };
    Q_ENUM(Role)

    explicit SidebarControlRowModel(QObject *parent = nullptr);

    QVariantList controls() const { return m_controls; }
    void setControls(const QVariantList &controls);

    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void controlsChanged();

private:
    QVariantList m_controls;
};
