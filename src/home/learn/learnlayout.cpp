/*
 * Groups the article cards into rows and passes the rows to QML as maps. The grouping works on the
 * variant names alone, so it needs no store and depends on nothing but its arguments.
 */
#include "learnlayout.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QList<SarnLearnCardRow> learnCardRows(const QStringList &variants, double availableWidth)
{
    // The lower bound is included and the upper is not: 520 is medium, 760 is not.
    const bool medium = availableWidth >= 520 && availableWidth < 760;
    const auto pairable = [&](qsizetype index) {
        const QString &variant = variants.at(index);
        return variant == "mediaTop"_L1 || (medium && variant == "sideMedia"_L1);
    };
    QList<SarnLearnCardRow> rows;
    for (qsizetype index = 0; index < variants.size();) {
        if (!pairable(index)) {
            rows.append({int(index), std::nullopt});
            ++index;
        } else if (index + 1 < variants.size() && pairable(index + 1)) {
            rows.append({int(index), int(index + 1)});
            index += 2;
        } else {
            // -1 marks a pair with an empty place, while nullopt above marks a row that was never
            // a pair.
            rows.append({int(index), -1});
            ++index;
        }
    }
    return rows;
}

} // namespace sarn

QVariantList HomeLearnLayout::rows(const QVariantList &items, double availableWidth) const
{
    QStringList variants;
    for (const QVariant &item : items)
        variants.append(item.toMap().value(u"variant"_s).toString());
    QVariantList rows;
    for (const SarnLearnCardRow &row : sarn::learnCardRows(variants, availableWidth)) {
        // QML sees -1 for both cases, so isPair and the key's letter tell them apart: "0p1" is a
        // full pair, "2p-1" a half-empty one, "3s-1" a single row.
        const int second = row.second.value_or(-1);
        rows.append(
            QVariantMap{{u"key"_s, QString(QString::number(row.first) + (row.second ? u'p' : u's') +
                                           QString::number(second))},
                        {u"first"_s, row.first},
                        {u"second"_s, second},
                        {u"isPair"_s, row.second.has_value()}});
    }
    return rows;
}
