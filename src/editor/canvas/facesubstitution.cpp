/*
 * Decides which face draws a requested family and words the notice for it. faceSubstitution walks
 * the family's names and then the fallbacks through drawnBy until one can be drawn, with the
 * sans-serif match as the last resort. Its questions go to a FaceLookup; the one behind
 * installedFaces asks fontconfig and remembers the answers.
 */
#include "facesubstitution.h"

#include <document/typefacestandins.h>
#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>

using namespace Qt::Literals::StringLiterals;

namespace {

// Listing returns only fonts that carry the family name, whereas matching would offer a nearest
// font for a missing one, so only a listing can tell that a family is absent.
bool fontconfigHasFamily(const QString &family)
{
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *properties = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, properties);
    const bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return found;
}

// The configuration's rules and the defaults must be applied to the pattern before FcFontMatch, as
// fontconfig expects; the generic name is resolved to a real family through them.
QString fontconfigMatch(const QString &generic)
{
    const QByteArray name = generic.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8 *value = nullptr;
    // The text belongs to the matched pattern, so it is copied into a QString before that pattern
    // is destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value)
        family = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// Who draws a name of a family list, or empty when nothing does.
QString drawnBy(const QString &family, const sarn::FaceLookup &lookup)
{
    // Folding the letter case here matters because genericMatch remembers answers under the exact
    // text it is given.
    if (sarn::isGenericFamily(family))
        return lookup.genericMatch(family.trimmed().toLower());
    if (lookup.isInstalled(family) || sarn::bundledFace(family))
        return family;
    if (const auto standIn = sarn::familyStandIn(family);
        standIn && lookup.isInstalled(standIn->standIn))
        return standIn->standIn;
    return {};
}

// fontconfig's answers, each family asked once a run.
class FontconfigFaces final : public sarn::FaceLookup
{
public:
    bool isInstalled(const QString &family) const override
    {
        // The lock covers the query as well as the table, so two threads asking for the same new
        // family cause one fontconfig query.
        const QMutexLocker locker(&m_mutex);
        // "Arial" and " arial " share one entry. A negative answer is kept too, so a font
        // installed later is not noticed in this run.
        const QString key = family.trimmed().toLower();
        auto found = m_installed.constFind(key);
        if (found == m_installed.cend())
            found = m_installed.insert(key, fontconfigHasFamily(family.trimmed()));
        return *found;
    }
    QString genericMatch(const QString &generic) const override
    {
        const QMutexLocker locker(&m_mutex);
        auto found = m_generic.constFind(generic);
        if (found == m_generic.cend())
            found = m_generic.insert(generic, fontconfigMatch(generic));
        return *found;
    }

private:
    mutable QMutex m_mutex;
    mutable QHash<QString, bool> m_installed;
    mutable QHash<QString, QString> m_generic;
};

} // namespace

QString SarnFaceSubstitution::notice() const
{
    if (!isSubstituted())
        return {};
    return family + u" is not on this computer: "_s + drawnBy + u" draws instead."_s;
}

namespace sarn {

const FaceLookup &installedFaces()
{
    // Built on the first call and shared from then on, which is what lets the remembered answers
    // serve every caller that uses the default lookup.
    static const FontconfigFaces faces;
    return faces;
}

SarnFaceSubstitution faceSubstitution(const QString &family, const QString &fallbacks,
                                      const FaceLookup &lookup)
{
    // The family as a page is given it may be a whole list: its first name is the face.
    const QStringList names = cssFamilyNames(family);
    const QString face = names.isEmpty() ? QString() : names.first();
    if (face.isEmpty() || isGenericFamily(face) || lookup.isInstalled(face) || bundledFace(face))
        return {face, {}};
    QString drawn = drawnBy(face, lookup);
    for (qsizetype i = 1; drawn.isEmpty() && i < names.size(); ++i)
        drawn = drawnBy(names[i], lookup);
    for (const QString &fallback : cssFamilyNames(fallbacks)) {
        if (!drawn.isEmpty())
            break;
        drawn = drawnBy(fallback, lookup);
    }
    // Nothing named draws: the engine's own default face does.
    if (drawn.isEmpty())
        drawn = lookup.genericMatch(u"sans-serif"_s);
    return {face, drawn == face ? QString() : drawn};
}

} // namespace sarn
