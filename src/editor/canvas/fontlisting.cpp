/*
 * Turns raw font descriptions into what the typography card offers: sorted families, ranked face
 * records, and axes with a label and a step. Family listings pass through typographyFontRecord
 * into the inventory, which the family queries then search. Axis descriptions pass through the
 * tag, name and number readers into typographyAxis. Members and axes that cannot be used come back
 * absent and are left out instead of failing the whole listing. Sorting and searching share the
 * same collation rules, so names differing only in letter case count as one.
 */
#include "fontlisting.h"

#include <document/numbertext.h>

#include <QCollator>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

const QStringList &basicTypographyFamilies()
{
    // Built once and returned by reference, so callers may keep the reference but must copy the
    // list before changing it.
    static const QStringList families{
        u"Arial"_s,   u"Helvetica"_s,       u"Verdana"_s,     u"Tahoma"_s, u"Trebuchet MS"_s,
        u"Georgia"_s, u"Times New Roman"_s, u"Courier New"_s, u"Monaco"_s, u"Impact"_s};
    return families;
}

const QMap<QString, QString> &typographyAxisLabels()
{
    static const QMap<QString, QString> labels{{u"wght"_s, u"Weight"_s},
                                               {u"wdth"_s, u"Width"_s},
                                               {u"slnt"_s, u"Slant"_s},
                                               {u"ital"_s, u"Italic"_s},
                                               {u"opsz"_s, u"Optical Size"_s},
                                               {u"GRAD"_s, u"Grade"_s},
                                               {u"XTRA"_s, u"Counter Width"_s},
                                               {u"XOPQ"_s, u"Thick Stroke"_s},
                                               {u"YOPQ"_s, u"Thin Stroke"_s},
                                               {u"YTLC"_s, u"Lowercase Height"_s},
                                               {u"YTUC"_s, u"Uppercase Height"_s},
                                               {u"YTAS"_s, u"Ascender"_s},
                                               {u"YTDE"_s, u"Descender"_s},
                                               {u"YTFI"_s, u"Figure Height"_s}};
    return labels;
}

namespace {

// Functions that compare many names make one collator and reuse it through the loop; sameFontName
// makes a new one on each call.
QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// With Unicode properties on, \b treats accented and non-Latin letters as word characters, not as
// word ends.
QRegularExpression pattern(const QString &text)
{
    return QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption);
}

bool matches(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

// A number, or a text that reads wholly as one.
std::optional<double> axisNumber(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString)
        return parseFiniteNumber(value.toString().trimmed());
    // Infinity and NaN are turned away along with values that do not convert, so the range
    // arithmetic on axes works with finite numbers.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Judges the stored type and not whether the value converts: a text such as "400" or a boolean is
// not a number here, although QVariant could convert both.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool sameFontName(const QString &left, const QString &right)
{
    return nameCollator().compare(left, right) == 0;
}

int typographyFaceSortRank(const QString &style)
{
    static const QRegularExpression regular = pattern(u"regular|roman|book|normal"_s);
    static const QRegularExpression semi = pattern(u"semi|demi"_s);
    static const QRegularExpression bold = pattern(uR"(\bbold\b)"_s);
    static const QRegularExpression extra = pattern(u"extra|ultra"_s);
    static const QRegularExpression heavy = pattern(u"extra|ultra|heavy|black"_s);
    static const QRegularExpression thin = pattern(u"thin|hairline"_s);
    static const QRegularExpression italic = pattern(u"italic|oblique"_s);

    // The order of the rules decides: "Extra Light" is heavy-ranked, "Bold Italic" bold.
    const QString name = style.toLower();
    // These words match anywhere in the style and come first, so "Book Italic" ranks 0 and not 7.
    // An empty style counts as regular.
    if (name.isEmpty() || matches(regular, name))
        return 0;
    if (name.contains(u"medium"))
        return 1;
    if (matches(semi, name))
        return 2;
    // "Extra Bold" holds the whole word "bold" and needs the second test to reach rank 4.
    // "ExtraBold" has no word boundary before "bold" and falls through to rank 4 by itself.
    if (matches(bold, name) && !matches(extra, name))
        return 3;
    if (matches(heavy, name))
        return 4;
    if (name.contains(u"light"))
        return 5;
    if (matches(thin, name))
        return 6;
    // Reached only when no earlier word matched, so a plain "Italic" ranks 7 while "Light Italic"
    // has already ranked 5.
    if (matches(italic, name))
        return 7;
    return 8;
}

std::optional<SarnTypographyFontRecord> typographyFontRecord(const QStringList &member,
                                                             const QString &family)
{
    if (member.size() < 2)
        return std::nullopt;
    const QString postscriptName = member.at(0).trimmed();
    if (postscriptName.isEmpty())
        return std::nullopt;
    const QString style = member.at(1).trimmed();
    const QString fullName = member.size() > 2 ? member.at(2).trimmed() : QString();
    // The family comes from the caller, not from the member. A member ["DejaVuSans", ""] becomes a
    // record with the style "Regular" and the full name "DejaVuSans".
    return SarnTypographyFontRecord{postscriptName, family, style.isEmpty() ? u"Regular"_s : style,
                                    fullName.isEmpty() ? postscriptName : fullName, postscriptName};
}

SarnTypographyFontInventory typographyFontInventory(const QList<SarnFontFamilyListing> &listings)
{
    const QCollator collator = nameCollator();
    QList<SarnFontFamilyListing> sorted = listings;
    // The sort is stable, so families whose names compare equal keep the order in which the font
    // source reported them.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &left, const auto &right) {
        return collator.compare(left.family, right.family) < 0;
    });

    SarnTypographyFontInventory inventory;
    for (const SarnFontFamilyListing &listing : std::as_const(sorted)) {
        inventory.families.append(listing.family);
        QList<SarnTypographyFontRecord> records;
        for (const QStringList &member : listing.members) {
            if (auto record = typographyFontRecord(member, listing.family))
                records.append(*record);
        }
        // Rank is compared before the name: "Regular" (0) precedes "Bold" (3) whatever their full
        // names. "Bold" and "Bold Italic" both rank 3, so their full names decide.
        std::stable_sort(records.begin(), records.end(), [&](const auto &left, const auto &right) {
            const int leftRank = typographyFaceSortRank(left.style);
            const int rightRank = typographyFaceSortRank(right.style);
            if (leftRank != rightRank)
                return leftRank < rightRank;
            return collator.compare(left.fullName, right.fullName) < 0;
        });
        // Records of all families share one flat list, appended in family order. recordsInFamily
        // depends on this: it only filters, and the rank order inside a family survives.
        inventory.records.append(records);
    }
    return inventory;
}

bool containsFamily(const SarnTypographyFontInventory &inventory, const QString &family)
{
    const QCollator collator = nameCollator();
    return std::any_of(inventory.families.cbegin(), inventory.families.cend(),
                       [&](const QString &entry) { return collator.compare(entry, family) == 0; });
}

QList<SarnTypographyFontRecord> recordsInFamily(const SarnTypographyFontInventory &inventory,
                                                const QString &family)
{
    const QCollator collator = nameCollator();
    QList<SarnTypographyFontRecord> records;
    for (const SarnTypographyFontRecord &record : inventory.records) {
        if (collator.compare(record.family, family) == 0)
            records.append(record);
    }
    return records;
}

QString typographyAxisTag(const QVariant &identifier)
{
    if (identifier.typeId() == QMetaType::QString)
        return identifier.toString().trimmed();
    if (!isNumber(identifier))
        return {};
    // Only the low 32 bits are read, highest byte first: 0x77676874 gives 0x77 "w", 0x67 "g", 0x68
    // "h", 0x74 "t", that is "wght". Trimming afterwards removes the spaces that pad a shorter
    // tag.
    const auto tag = static_cast<quint32>(identifier.toULongLong());
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar(char16_t((tag >> shift) & 0xFF)));
    return text.trimmed();
}

std::optional<QString> typographyAxisName(const QVariant &name)
{
    if (name.typeId() == QMetaType::QString)
        return name.toString().trimmed();
    if (isNumber(name)) {
        const std::optional<double> number = axisNumber(name);
        // A number that is not finite has no decimal text from axisNumber, so QVariant's own text
        // is used instead.
        return number ? numberText(*number) : name.toString();
    }
    return std::nullopt;
}

double typographyAxisStep(const QString &tag, double minimum, double maximum)
{
    if (tag == u"ital")
        return 0.01;
    if (tag == u"slnt" || tag == u"opsz")
        return 0.1;
    if (tag == u"wght" || tag == u"wdth" || tag == u"GRAD")
        return 1;
    // Both limits are inclusive: a range of 0 to 2 steps by 0.01, 0 to 20 by 0.1, and 0 to 100 by
    // 1. Tags handled above never get here, whatever their range.
    const double range = std::abs(maximum - minimum);
    if (range <= 2)
        return 0.01;
    if (range <= 20)
        return 0.1;
    return 1;
}

std::optional<SarnTypographyAxis> typographyAxis(const SarnFontAxisDescription &description)
{
    const QString tag = typographyAxisTag(description.identifier);
    if (tag.isEmpty())
        return std::nullopt;
    const std::optional<double> minimum = axisNumber(description.minimum);
    const std::optional<double> maximum = axisNumber(description.maximum);
    // Equal bounds are refused as well: an axis from 400 to 400 leaves nothing to adjust.
    if (!minimum || !maximum || !(*maximum > *minimum))
        return std::nullopt;
    // A missing or unreadable default does not reject the axis; it takes the minimum.
    const double defaultValue = axisNumber(description.defaultValue).value_or(*minimum);
    // The font's own name wins, then the label known for the tag, and last the tag itself, so an
    // unnamed axis with an unknown tag still has a label.
    const QString label =
        typographyAxisName(description.name).value_or(typographyAxisLabels().value(tag, tag));
    return SarnTypographyAxis{tag,          label,
                              *minimum,     *maximum,
                              defaultValue, typographyAxisStep(tag, *minimum, *maximum),
                              defaultValue};
}

QFuture<SarnTypographyFontInventory> loadSystemFontsInBackground()
{
    // Runs on Qt's global thread pool, so the caller gets the future at once while the fonts are
    // still being read.
    return QtConcurrent::run([] { return loadSystemFonts(); });
}

QString typographyFaceSelection(const SarnTypographyState &state)
{
    if (!state.faceKey.isEmpty())
        return state.faceKey;
    return state.faces.isEmpty() ? QString() : state.faces.first().key;
}

QStringList typographyFamilyNames(const SarnTypographyState &state)
{
    // This is a copy, so putting the display family in front below leaves both the state and the
    // shared basic list unchanged.
    QStringList names = state.usesLocalFonts() && !state.localFonts.isEmpty()
                            ? state.localFonts
                            : basicTypographyFamilies();
    const QString family = state.displayFamily();
    // Compared as font names, not as exact text: a display family "arial" finds "Arial" and adds
    // no second entry, while an unlisted one is put first so that the picker can show it.
    const bool listed = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
        return sameFontName(name, family);
    });
    if (!family.isEmpty() && !listed)
        names.prepend(family);
    return names;
}

} // namespace sarn
