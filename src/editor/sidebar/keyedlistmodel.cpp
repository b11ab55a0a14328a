#include "keyedlistmodel.h"

#include <algorithm>

KeyedListModel::KeyedListModel(int firstRole, QObject *parent)
    : QAbstractListModel(parent)
    , m_firstRole(firstRole)
{}

void KeyedListModel::setRows(const QList<Row> &given)
{
    QList<Row> next;
    QSet<QString> nextKeys;
    for (const Row &row : given) {
        if (!nextKeys.contains(row.key)) {
            nextKeys.insert(row.key);
            next.append(row);
        }
    }
    const int countBefore = count();

    // 1. Rows whose key is gone, from the end so the indexes ahead stay valid.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (nextKeys.contains(m_rows.at(row).key))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }

    // 2. The kept rows into their new relative order. The longest run already in order stays;
    // every other row moves once, to just after the row that precedes it in the new order.
    QList<QString> keptOrder;
    for (const Row &row : next) {
        if (indexOf(row.key) >= 0)
            keptOrder.append(row.key);
    }
    const QSet<QString> staying = longestOrderedRun(keptOrder);
    for (qsizetype i = 0; i < keptOrder.size(); ++i) {
        if (staying.contains(keptOrder.at(i)))
            continue;
        const qsizetype source = indexOf(keptOrder.at(i));
        const qsizetype destination = i == 0 ? 0 : indexOf(keptOrder.at(i - 1)) + 1;
        if (destination == source || destination == source + 1)
            continue;
        beginMoveRows({}, int(source), int(source), {}, int(destination));
        m_rows.move(source, source < destination ? destination - 1 : destination);
        endMoveRows();
    }

    // 3. New rows at their places; the kept rows are now a subsequence of the new list.
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (row < m_rows.size() && m_rows.at(row).key == next.at(row).key)
            continue;
        beginInsertRows({}, int(row), int(row));
        m_rows.insert(row, next.at(row));
        endInsertRows();
    }

    // 4. The rest of each row's data, reporting only the roles that show something new.
    for (qsizetype row = 0; row < next.size(); ++row) {
        const QList<QVariant> &shown = m_rows.at(row).values;
        const QList<QVariant> &coming = next.at(row).values;
        QList<int> changed;
        for (qsizetype value = 0; value < std::max(shown.size(), coming.size()); ++value) {
            if (shown.value(value) != coming.value(value))
                changed.append(m_firstRole + int(value));
        }
        m_rows[row] = next.at(row);
        if (!changed.isEmpty()) {
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at, changed);
        }
    }

    if (count() != countBefore)
        Q_EMIT countChanged();
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows.at(index.row()).values.value(role - m_firstRole);
}

qsizetype KeyedListModel::indexOf(const QString &key) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).key == key)
            return row;
    }
    return -1;
}

QSet<QString> KeyedListModel::longestOrderedRun(const QList<QString> &keptOrder) const
{
    // The shown rows' places, in the new order; the longest increasing subsequence of them.
    const qsizetype n = keptOrder.size();
    QList<qsizetype> place(n), length(n, 1), previous(n, -1);
    for (qsizetype i = 0; i < n; ++i)
        place[i] = indexOf(keptOrder.at(i));
    qsizetype best = -1;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (place.at(j) < place.at(i) && length.at(j) + 1 > length.at(i)) {
                length[i] = length.at(j) + 1;
                previous[i] = j;
            }
        }
        if (best < 0 || length.at(i) > length.at(best))
            best = i;
    }
    QSet<QString> run;
    for (qsizetype i = best; i >= 0; i = previous.at(i))
        run.insert(keptOrder.at(i));
    return run;
}
