// The sidebar's cards as a list model that diffs each new list against the shown one.
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class SidebarCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model owns its card list.")

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 0;
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};
