// The fonts installed on the machine, as the typography card offers them. Only the values live
// here; the font scan that fills them belongs to the typography code.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One installed font: one member of a family.
struct SarnTypographyFontRecord
{
    QString key; // the face's identity in typography states: the PostScript name
    QString family;
    QString style; // trimmed; "Regular" when the member names none
    QString fullName;
    QString postscriptName; // trimmed, never empty

    bool operator==(const SarnTypographyFontRecord &) const = default;
};

struct SarnTypographyFontInventory
{
    QStringList families;
    QList<SarnTypographyFontRecord> records; // grouped by family, in the order of families

    // No families and no records: what a window starts from and what a document load puts back.
    static const SarnTypographyFontInventory &empty()
    {
        static const SarnTypographyFontInventory inventory;
        return inventory;
    }

    bool operator==(const SarnTypographyFontInventory &) const = default;
};
