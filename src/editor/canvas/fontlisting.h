// The fonts installed on the machine as the typography card lists them: families, their faces
// (one record per member, in rank order) and the variation axes of a face. Fonts are listed
// through fontconfig, which is also what the renderer's browser engine resolves families with,
// so every family listed can be rendered by name; axes are read with FreeType.
#pragma once

#include <document/typographyface.h>
#include <document/typographystate.h>
#include <runtime/typographyfontinventory.h>

#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One variation axis as the font describes it, before the listing rules are applied. Each value
// may be absent (invalid), a number or a text.
struct SarnFontAxisDescription
{
    QVariant identifier; // a text tag, or the four tag bytes as one number
    QVariant minimum;
    QVariant maximum;
    QVariant defaultValue;
    QVariant name;

    bool operator==(const SarnFontAxisDescription &) const = default;
};

// The members of one family as the font source reports them, each [PostScript name, style,
// full name]; the full name may be missing.
struct SarnFontFamilyListing
{
    QString family;
    QList<QStringList> members;

    bool operator==(const SarnFontFamilyListing &) const = default;
};

namespace sarn {

// The ten families of the basic set, in the order the card offers them.
const QStringList &basicTypographyFamilies();
// Labels of axes whose font names none, by tag (compared exactly).
const QMap<QString, QString> &typographyAxisLabels();

// Equality and order of family and face names: case-insensitive, in the user's collation.
bool sameFontName(const QString &left, const QString &right);
// The face picker's selection: the face key, else the first face's key, else empty.
QString typographyFaceSelection(const SarnTypographyState &state);
// The family picker's names: the local fonts when they are in use and listed, else the basic
// set, with the display family in front when no name is the same font name.
QStringList typographyFamilyNames(const SarnTypographyState &state);
// 0 (regular) ... 8 (anything else), by the first rule the lower-cased style meets.
int typographyFaceSortRank(const QString &style);

// A record from [PostScript name, style, full name]; absent for fewer than two values or an empty
// PostScript name. A missing or blank full name falls back to the PostScript name.
std::optional<SarnTypographyFontRecord> typographyFontRecord(const QStringList &member,
                                                             const QString &family);
// Families sorted, each family's records sorted by rank and then full name. A family without
// records stays listed.
SarnTypographyFontInventory typographyFontInventory(const QList<SarnFontFamilyListing> &listings);

bool containsFamily(const SarnTypographyFontInventory &inventory, const QString &family);
// In inventory order; empty when the family has no records.
QList<SarnTypographyFontRecord> recordsInFamily(const SarnTypographyFontInventory &inventory,
                                                const QString &family);

// A text trimmed; a number as four big-endian bytes, one character each, trimmed; else empty.
QString typographyAxisTag(const QVariant &identifier);
// A text trimmed (may end empty), a number's decimal text; absent for anything else.
std::optional<QString> typographyAxisName(const QVariant &name);
// Fixed steps for the registered tags, else by the width of the range.
double typographyAxisStep(const QString &tag, double minimum, double maximum);
// Absent for an empty tag, a missing or unreadable bound, or a maximum not above the minimum.
std::optional<SarnTypographyAxis> typographyAxis(const SarnFontAxisDescription &description);

// The installed scalable fonts, read synchronously. Costly: call it off the GUI thread.
SarnTypographyFontInventory loadSystemFonts();
// loadSystemFonts on a pool thread; the future reports back to whoever watches it.
QFuture<SarnTypographyFontInventory> loadSystemFontsInBackground();
// The axes of the installed font with the record's PostScript name, in the font's order; empty
// for a static font or one that is not installed.
QList<SarnTypographyAxis> variationAxes(const SarnTypographyFontRecord &record);

} // namespace sarn
