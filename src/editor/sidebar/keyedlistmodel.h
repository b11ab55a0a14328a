// A list model whose rows are known by a key, diffed against each new list: rows whose key is
// gone are removed, kept rows are moved, new rows inserted, and only the roles whose value
// changed are reported. Views bound to it keep a row's delegate across a reorder or an edit.
#pragma once

#include <QAbstractListModel>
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

private:
    // The shown row of a key, or -1.
    qsizetype indexOf(const QString &key) const;
    QSet<QString> longestOrderedRun(const QList<QString> &keptOrder) const;

    int m_firstRole;
    QList<Row> m_rows;
};
