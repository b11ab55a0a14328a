#include "typefacestandins.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// Regular, bold, italic and bold italic of a family and of its stand-in, by their full names;
// the stand-in's own names for its four faces follow the family's.
SarnFamilyStandIn fourFaces(const QString &family, const QString &standIn,
                            const QStringList &standInNames)
{
    const QStringList suffixes = {QString(), u" Bold"_s, u" Italic"_s, u" Bold Italic"_s};
    SarnFamilyStandIn entry{family, standIn, {}};
    for (int i = 0; i < 4; ++i)
        entry.faces.append({i % 2 ? 700 : 400, i >= 2, {family + suffixes[i], standInNames[i]}});
    return entry;
}

} // namespace

namespace sarn {

const QList<SarnFamilyStandIn> &basicFamilyStandIns()
{
    // Liberation is metric-compatible with Arial, Times New Roman and Courier New, Nimbus Sans
    // with Helvetica; DejaVu Sans comes of the Verdana-like Vera and its condensed cut is close
    // to Tahoma; Open Sans is a humanist sans like Trebuchet MS; DejaVu Serif is a screen serif
    // of Georgia's large x-height; DejaVu Sans Mono comes of Vera Sans Mono, Monaco's likeness;
    // Liberation Sans Narrow Bold is the nearest condensed heavy grotesque to Impact.
    static const QList<SarnFamilyStandIn> table = [] {
        QList<SarnFamilyStandIn> made{
            fourFaces(u"Arial"_s, u"Liberation Sans"_s,
                      {u"Liberation Sans"_s, u"Liberation Sans Bold"_s, u"Liberation Sans Italic"_s,
                       u"Liberation Sans Bold Italic"_s}),
            fourFaces(u"Helvetica"_s, u"Nimbus Sans"_s,
                      {u"Nimbus Sans"_s, u"Nimbus Sans Bold"_s, u"Nimbus Sans Italic"_s,
                       u"Nimbus Sans Bold Italic"_s}),
            fourFaces(u"Verdana"_s, u"DejaVu Sans"_s,
                      {u"DejaVu Sans"_s, u"DejaVu Sans Bold"_s, u"DejaVu Sans Oblique"_s,
                       u"DejaVu Sans Bold Oblique"_s}),
            fourFaces(u"Tahoma"_s, u"DejaVu Sans Condensed"_s,
                      {u"DejaVu Sans Condensed"_s, u"DejaVu Sans Condensed Bold"_s,
                       u"DejaVu Sans Condensed Oblique"_s,
                       u"DejaVu Sans Condensed Bold Oblique"_s}),
            fourFaces(u"Trebuchet MS"_s, u"Open Sans"_s,
                      {u"Open Sans"_s, u"Open Sans Bold"_s, u"Open Sans Italic"_s,
                       u"Open Sans Bold Italic"_s}),
            fourFaces(u"Georgia"_s, u"DejaVu Serif"_s,
                      {u"DejaVu Serif"_s, u"DejaVu Serif Bold"_s, u"DejaVu Serif Italic"_s,
                       u"DejaVu Serif Bold Italic"_s}),
            fourFaces(u"Times New Roman"_s, u"Liberation Serif"_s,
                      {u"Liberation Serif"_s, u"Liberation Serif Bold"_s,
                       u"Liberation Serif Italic"_s, u"Liberation Serif Bold Italic"_s}),
            fourFaces(u"Courier New"_s, u"Liberation Mono"_s,
                      {u"Liberation Mono"_s, u"Liberation Mono Bold"_s, u"Liberation Mono Italic"_s,
                       u"Liberation Mono Bold Italic"_s}),
            fourFaces(u"Monaco"_s, u"DejaVu Sans Mono"_s,
                      {u"DejaVu Sans Mono"_s, u"DejaVu Sans Mono Bold"_s,
                       u"DejaVu Sans Mono Oblique"_s, u"DejaVu Sans Mono Bold Oblique"_s}),
        };
        // Impact has one face, heavy already.
        made.append({u"Impact"_s,
                     u"Liberation Sans Narrow"_s,
                     {{400, false, {u"Impact"_s, u"Liberation Sans Narrow Bold"_s}}}});
        return made;
    }();
    return table;
}

const QList<SarnBundledFace> &bundledFaces()
{
    // Roboto Flex (SIL Open Font License 1.1, its licence beside the file), Latin, with its
    // weight, width, slant and optical size axes.
    static const QList<SarnBundledFace> faces = {
        {u"Roboto Flex"_s, u"roboto-flex-latin.woff2"_s, u"100 1000"_s, u"25% 151%"_s,
         u"oblique 0deg 10deg"_s},
    };
    return faces;
}

std::optional<SarnFamilyStandIn> familyStandIn(const QString &family)
{
    const QString wanted = family.trimmed();
    for (const SarnFamilyStandIn &entry : basicFamilyStandIns())
        if (entry.family.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

std::optional<SarnBundledFace> bundledFace(const QString &family)
{
    const QString wanted = family.trimmed();
    for (const SarnBundledFace &face : bundledFaces())
        if (face.family.compare(wanted, Qt::CaseInsensitive) == 0)
            return face;
    return std::nullopt;
}

QStringList cssFamilyNames(const QString &familyList)
{
    static const QRegularExpression name(u"\\s*(?:\"([^\"]*)\"|'([^']*)'|([^,]+))\\s*(?:,|$)"_s);
    QStringList names;
    for (auto it = name.globalMatch(familyList); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString found = match.captured(1);
        if (found.isEmpty())
            found = match.captured(2);
        if (found.isEmpty())
            found = match.captured(3);
        found = found.trimmed();
        if (!found.isEmpty())
            names.append(found);
    }
    return names;
}

bool isGenericFamily(const QString &family)
{
    static const QStringList generic = {u"serif"_s,    u"sans-serif"_s,    u"monospace"_s,
                                        u"cursive"_s,  u"fantasy"_s,       u"system-ui"_s,
                                        u"ui-serif"_s, u"ui-sans-serif"_s, u"ui-monospace"_s,
                                        u"math"_s,     u"emoji"_s};
    return generic.contains(family.trimmed().toLower());
}

} // namespace sarn
