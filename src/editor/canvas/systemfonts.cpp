// The machine's side of the font listing: fontconfig for the installed faces, FreeType for the
// variation axes of one face.
#include "fontlisting.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <memory>

namespace {

// Releasing the set also releases its patterns and the strings inside them, so a raw FcChar8
// pointer taken from a pattern is valid only while the FontSet lives.
struct FontSetDeleter
{
    void operator()(FcFontSet *set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Lists the patterns matching `pattern` (taken over) with the given properties.
FontSet listFonts(FcPattern *pattern, FcObjectSet *properties)
{
    // A null configuration means fontconfig's current one. The result does not depend on the
    // query, so both query objects are released at once and callers must not use them again.
    FontSet set(FcFontList(nullptr, pattern, properties));
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return set;
}

// Gives an empty string when there is no value at this index. The text is copied, so it outlives
// the font set.
QString stringAt(FcPattern *pattern, const char *object, int index)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// Family, style and full name may come in several languages: the English one, else the first.
QString englishValue(FcPattern *pattern, const char *object, const char *languageObject)
{
    // Values and languages are parallel lists: the language at index 1 belongs to the value at
    // index 1. With the languages "ja", "en" the loop remembers the first value, finds "en" at
    // index 1 and returns the second. It ends at the first index without a value.
    QString first;
    for (int index = 0;; ++index) {
        FcChar8 *value = nullptr;
        if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
            break;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        if (index == 0)
            first = text;
        // The prefix test also accepts regional tags such as "en-us"; a value without a language
        // yields an empty string and does not match.
        if (stringAt(pattern, languageObject, index).startsWith(QLatin1StringView("en")))
            return text;
    }
    return first;
}

// The fallback applies only when the property is missing or not a boolean; a value that is present
// but not FcTrue counts as false.
bool flag(FcPattern *pattern, const char *object, bool fallback)
{
    FcBool value = FcFalse;
    if (FcPatternGetBool(pattern, object, 0, &value) != FcResultMatch)
        return fallback;
    return value == FcTrue;
}

// Holds one pattern between the two passes of loadSystemFonts, since whether a base face is listed
// depends on instances that may come later in the set.
struct Face
{
    QString family;
    // The order matters: the second pass takes the PostScript name from position 0.
    QStringList member; // PostScript name, style, full name
    bool variableBase = false;
    bool namedInstance = false;
};

// A name table may hold the same name id once per platform and language. The first US English
// record wins outright; otherwise the first text that is not empty is returned, or an empty string
// when there is none.
QString sfntName(FT_Face face, FT_UInt nameId)
{
    QString fallback;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt index = 0; index < count; ++index) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, index, &name) != 0 || name.name_id != nameId)
            continue;
        const auto *bytes = reinterpret_cast<const char *>(name.string);
        const bool utf16 = name.platform_id == TT_PLATFORM_MICROSOFT ||
                           name.platform_id == TT_PLATFORM_APPLE_UNICODE;
        QString text;
        if (utf16) {
            // These two platforms store big-endian UTF-16, so the bytes 0x00 0x57 join to 0x0057,
            // "W". Testing at + 1 keeps the loop from reading past the end when the length is odd.
            for (FT_UInt at = 0; at + 1 < name.string_len; at += 2)
                text.append(QChar(char16_t((name.string[at] << 8) | name.string[at + 1])));
        } else {
            text = QString::fromLatin1(bytes, qsizetype(name.string_len));
        }
        // Language numbers are defined per platform, so a language id means something only
        // together with its platform id.
        const bool english = (name.platform_id == TT_PLATFORM_MICROSOFT &&
                              name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) ||
                             (name.platform_id == TT_PLATFORM_MACINTOSH &&
                              name.language_id == TT_MAC_LANGID_ENGLISH);
        if (english)
            return text;
        if (fallback.isEmpty())
            fallback = text;
    }
    return fallback;
}

} // namespace

namespace sarn {

// Works in two passes: the first reads the usable faces and notes which families have named
// instances, the second groups them by family and drops repeated ones. A failed listing gives an
// empty inventory.
SarnTypographyFontInventory loadSystemFonts()
{
    const FontSet set = listFonts(FcPatternCreate(),
                                  FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG,
                                                   FC_FULLNAME, FC_FULLNAMELANG, FC_POSTSCRIPT_NAME,
                                                   FC_VARIABLE, FC_INDEX, FC_SCALABLE, nullptr));
    if (!set)
        return {};

    QList<Face> faces;
    QSet<QString> familiesWithInstances;
    for (int index = 0; index < set->nfont; ++index) {
        FcPattern *pattern = set->fonts[index];
        // Bitmap fonts cannot be drawn at the sizes a tool asks for.
        if (!flag(pattern, FC_SCALABLE, true))
            continue;
        Face face;
        face.family = englishValue(pattern, FC_FAMILY, FC_FAMILYLANG);
        if (face.family.isEmpty())
            continue;
        face.member = {stringAt(pattern, FC_POSTSCRIPT_NAME, 0),
                       englishValue(pattern, FC_STYLE, FC_STYLELANG),
                       englishValue(pattern, FC_FULLNAME, FC_FULLNAMELANG)};
        // A named instance of a variable font carries its instance number in the upper half.
        int faceIndex = 0;
        FcPatternGetInteger(pattern, FC_INDEX, 0, &faceIndex);
        // An index of 0x00020000 gives 2 after the shift, a named instance; 0x00000001 gives 0,
        // the plain second face of a collection. A missing index stays 0 and so counts as no
        // instance.
        face.namedInstance = (faceIndex >> 16) > 0;
        face.variableBase = flag(pattern, FC_VARIABLE, false) && !face.namedInstance;
        if (face.namedInstance)
            familiesWithInstances.insert(face.family);
        faces.append(face);
    }

    // A variable font is listed by its named instances, as its members; its base pattern only
    // when it has none. The same PostScript name is one member.
    QList<SarnFontFamilyListing> listings;
    QHash<QString, qsizetype> listingOfFamily;
    QSet<QString> seenPostscriptNames;
    for (const Face &face : std::as_const(faces)) {
        auto found = listingOfFamily.constFind(face.family);
        if (found == listingOfFamily.cend()) {
            // The hash keeps a position rather than a reference, because appending to the list may
            // move its elements. The family is entered before the tests below, so it stays listed
            // even if its faces are then skipped.
            found = listingOfFamily.insert(face.family, listings.size());
            listings.append({face.family, {}});
        }
        if (face.variableBase && familiesWithInstances.contains(face.family))
            continue;
        const QString postscriptName = face.member.at(0).trimmed();
        // A face without a PostScript name cannot be compared with others and is kept.
        if (!postscriptName.isEmpty()) {
            // The set spans all families, so a name already listed under one family is not
            // repeated under another; the first in fontconfig's order stays.
            if (seenPostscriptNames.contains(postscriptName))
                continue;
            seenPostscriptNames.insert(postscriptName);
        }
        listings[*found].members.append(face.member);
    }
    return typographyFontInventory(listings);
}

// Goes from the PostScript name to a font file through fontconfig, then reads that file's axes
// with FreeType. A failure on the way yields an empty list, the same result as for a font without
// axes.
QList<SarnTypographyAxis> variationAxes(const SarnTypographyFontRecord &record)
{
    const QByteArray postscriptName = record.postscriptName.trimmed().toUtf8();
    if (postscriptName.isEmpty())
        return {};
    FcPattern *query = FcPatternCreate();
    FcPatternAddString(query, FC_POSTSCRIPT_NAME,
                       reinterpret_cast<const FcChar8 *>(postscriptName.constData()));
    const FontSet set = listFonts(query, FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    if (!set || set->nfont == 0)
        return {};
    // Points into the set above, which therefore has to stay alive until FT_New_Face has used the
    // path.
    FcChar8 *file = nullptr;
    int faceIndex = 0;
    if (FcPatternGetString(set->fonts[0], FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &faceIndex);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libraryOwner(library,
                                                                                 FT_Done_FreeType);
    FT_Face face = nullptr;
    // The upper half of fontconfig's index names the instance; the axes belong to the font.
    if (FT_New_Face(library, reinterpret_cast<const char *>(file), faceIndex & 0xFFFF, &face) != 0)
        return {};
    // Declared after the library's owner and so destroyed before it; a face must not be released
    // once its library is gone.
    const std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> faceOwner(face, FT_Done_Face);
    if (!FT_HAS_MULTIPLE_MASTERS(face))
        return {};
    FT_MM_Var *variation = nullptr;
    if (FT_Get_MM_Var(face, &variation) != 0 || !variation)
        return {};

    QList<SarnTypographyAxis> axes;
    for (FT_UInt index = 0; index < variation->num_axis; ++index) {
        const FT_Var_Axis &axis = variation->axis[index];
        SarnFontAxisDescription description;
        description.identifier = QVariant::fromValue(quint32(axis.tag));
        // FreeType gives axis values as 16.16 fixed point: a raw 26214400 divided by 65536 is 400.
        description.minimum = double(axis.minimum) / 65536.0;
        description.maximum = double(axis.maximum) / 65536.0;
        description.defaultValue = double(axis.def) / 65536.0;
        const QString name = sfntName(face, axis.strid);
        if (!name.isEmpty())
            description.name = name;
        // A description that typographyAxis does not accept leaves its axis out; the others are
        // still returned.
        if (auto readAxis = typographyAxis(description))
            axes.append(*readAxis);
    }
    // FreeType allocated this block and needs the live library to free it. No return lies between
    // the successful read and this call, so a new early exit in the loop would have to free it
    // too.
    FT_Done_MM_Var(library, variation);
    return axes;
}

} // namespace sarn
