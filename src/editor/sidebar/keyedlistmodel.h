// A list model whose rows are known by a key, diffed against each new list: rows whose key is
// gone are removed, kept rows are moved, new rows inserted, and only the roles whose value
// changed are reported. Views bound to it keep a row's delegate across a reorder or an edit.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // One row: its key and the values of the roles from the model's first role on, in order.
    struct Row
    {
        QString key;
        QList<QVariant> values;
    };

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    void countChanged();

protected:
    KeyedListModel(int firstRole, QObject *parent);

    // Shows the rows in their order; of two rows with one key the first wins, later ones are
    // left out.
    void setRows(const QList<Row> &rows);
    // Neighbouring rows that come or go together are reported as one change. Views of long
    // lists need it: they do work for every reported change in proportion to their items.
    void setChangesByRuns(bool byRuns) { m_changesByRuns = byRuns; }

private:
    // The keys of the longest run of kept rows whose places (by key) already ascend.
    static QSet<QString> longestOrderedRun(const QList<QString> &keptOrder,
                                           const QHash<QString, qsizetype> &place);

    int m_firstRole;
    bool m_changesByRuns = false;
    QList<Row> m_rows;
};
