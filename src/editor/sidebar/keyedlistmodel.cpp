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
    next.reserve(given.size());
    nextKeys.reserve(given.size());
    for (const Row &row : given) {
        if (!nextKeys.contains(row.key)) {
            nextKeys.insert(row.key);
            next.append(row);
        }
    }
    const int countBefore = count();

    // Rows are looked up by key and the moves found in n log n, so a tool of thousands of
    // controls is diffed on each edit without a pause.

    // 1. Rows whose key is gone, from the end so the indexes ahead stay valid.
    for (qsizetype last = m_rows.size() - 1; last >= 0;) {
        if (nextKeys.contains(m_rows.at(last).key)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (m_changesByRuns && first > 0 && !nextKeys.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // 2. The kept rows into their new relative order. The longest run already in order stays;
    // every other row moves once, to just after the row that precedes it in the new order.
    QHash<QString, qsizetype> place;
    place.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        place.insert(m_rows.at(row).key, row);
    QList<QString> keptOrder;
    keptOrder.reserve(m_rows.size());
    for (const Row &row : next) {
        if (place.contains(row.key))
            keptOrder.append(row.key);
    }
    const QSet<QString> staying = longestOrderedRun(keptOrder, place);
    for (qsizetype i = 0; i < keptOrder.size(); ++i) {
        if (staying.contains(keptOrder.at(i)))
            continue;
        const qsizetype source = place.value(keptOrder.at(i));
        const qsizetype destination = i == 0 ? 0 : place.value(keptOrder.at(i - 1)) + 1;
        if (destination == source || destination == source + 1)
            continue;
        beginMoveRows({}, int(source), int(source), {}, int(destination));
        const qsizetype to = source < destination ? destination - 1 : destination;
        m_rows.move(source, to);
        endMoveRows();
        // Only the rows between the two places changed places.
        for (qsizetype row = std::min(source, to); row <= std::max(source, to); ++row)
            place[m_rows.at(row).key] = row;
    }

    // 3. New rows at their places; the kept rows are now a subsequence of the new list, so a
    // row whose key differs from the new list's there is new, and so are the new ones after it.
    for (qsizetype row = 0; row < next.size();) {
        if (row < m_rows.size() && m_rows.at(row).key == next.at(row).key) {
            ++row;
            continue;
        }
        qsizetype end = row + 1;
        while (m_changesByRuns && end < next.size() && !place.contains(next.at(end).key))
            ++end;
        beginInsertRows({}, int(row), int(end - 1));
        m_rows.insert(row, end - row, Row());
        for (qsizetype at = row; at < end; ++at)
            m_rows[at] = next.at(at);
        endInsertRows();
        row = end;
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

QSet<QString> KeyedListModel::longestOrderedRun(const QList<QString> &keptOrder,
                                                const QHash<QString, qsizetype> &place)
{
    // The shown rows' places, in the new order; the longest increasing subsequence of them, by
    // patience sorting: ends[k] is the entry ending the best run of length k + 1 found so far.
    const qsizetype n = keptOrder.size();
    QList<qsizetype> places(n), previous(n, -1), ends;
    for (qsizetype i = 0; i < n; ++i)
        places[i] = place.value(keptOrder.at(i));
    for (qsizetype i = 0; i < n; ++i) {
        const auto at = std::lower_bound(
            ends.cbegin(), ends.cend(), places.at(i),
            [&](qsizetype entry, qsizetype value) { return places.at(entry) < value; });
        const qsizetype length = at - ends.cbegin();
        if (length > 0)
            previous[i] = ends.at(length - 1);
        if (length == ends.size())
            ends.append(i);
        else
            ends[length] = i;
    }
    QSet<QString> run;
    for (qsizetype i = ends.isEmpty() ? -1 : ends.last(); i >= 0; i = previous.at(i))
        run.insert(keptOrder.at(i));
    return run;
}
