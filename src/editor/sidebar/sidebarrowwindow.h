// Which rows of a long column of rows are made: those reaching into a range of the column's
// height (the part in view and a margin around it), and the rows asked to stay (one being
// dragged, or holding the keyboard focus). A row not made keeps its place by a height: the one it
// had when it was last made, else the height of its kind of row.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class SidebarRowWindow
{
public:
    struct Row
    {
        QString key;
        QString kind;
    };
    // The rows to make, in their order, each with the room the rows not made take just above it
    // (their heights and the spacing between them), and the room those below the last take; and
    // the height each row made is counted at, which it holds until its editors are made.
    struct Shown
    {
        QList<qsizetype> rows;
        QList<double> spaceBefore;
        double spaceAfter = 0;
        QList<double> heights;

        bool operator==(const Shown &) const = default;
    };

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    void setSpacing(double spacing) { m_spacing = spacing; }
    // A kind without a height of its own takes the fallback.
    void setKindHeights(const QHash<QString, double> &heights, double fallback);
    // The height a row had when made; false when it is the one kept already.
    bool keepHeight(const QString &key, double height);

    Shown shown(double top, double bottom, const QSet<QString> &kept) const;

private:
    double height(const Row &row) const;

    QList<Row> m_rows;
    double m_spacing = 0;
    QHash<QString, double> m_kindHeights;
    double m_fallbackHeight = 0;
    QHash<QString, double> m_keptHeights;
};
