// The Learn page's layout rules, for its QML: which summaries share a row of the card list.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct SarnLearnCardRow
{
    int first = 0;
    // -1: a pair whose second place stays empty; none for a single row.
    std::optional<int> second;
    bool operator==(const SarnLearnCardRow &) const = default;
};

namespace sarn {

// "mediaTop" summaries pair up, and "sideMedia" ones on a medium list (520 ≤ width < 760); a
// pairable summary without a pairable one after it keeps the second place empty; every other
// summary stands alone. Rows keep the summaries' order.
QList<SarnLearnCardRow> learnCardRows(const QStringList &variants, double availableWidth);

} // namespace sarn

class HomeLearnLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The rows for the store's item views: {key, first, second (-1 for none), isPair}. The key
    // is the row's place and its summaries' positions, unique even where ids repeat.
    Q_INVOKABLE QVariantList rows(const QVariantList &items, double availableWidth) const;
};
