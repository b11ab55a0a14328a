#include "sidebarcontrolrowmodel.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

SidebarControlRowModel::SidebarControlRowModel(QObject *parent)
    : KeyedListModel(KeyRole, parent)
{
    // A group may hold thousands of controls.
    setChangesByRuns(true);
}

void SidebarControlRowModel::setControls(const QVariantList &controls)
{
    if (controls == m_controls)
        return;
    m_controls = controls;
    QList<Row> rows;
    for (const QVariant &control : controls) {
        const QString key = control.toMap().value(u"key"_s).toString();
        rows.append({key, {key, control}});
    }
    setRows(rows);
    Q_EMIT controlsChanged();
}

QHash<int, QByteArray> SidebarControlRowModel::roleNames() const
{
    return {{KeyRole, "key"}, {ControlRole, "control"}};
}
