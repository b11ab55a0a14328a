/*
 * Checks which face is reported to draw in place of one that is missing, and the notice shown for
 * it. A fake lookup stands for the computer's fonts, so results do not depend on what is installed
 * where the tests run. Each row goes through faceSubstitution with that lookup, and an empty
 * drawnBy means no substitution took place.
 */
#include <editor/canvas/facesubstitution.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace facesubstitution_test {

// A computer with the stand-ins scripts/setup installs, Inter of its own, and no basic family.
class DebianLike final : public sarn::FaceLookup
{
public:
    // Trims and lowers the name before looking it up, so entries in the set must be written in
    // lower case.
    bool isInstalled(const QString &family) const override
    {
        static const QSet<QString> installed = {u"liberation sans"_s, u"liberation mono"_s,
                                                u"dejavu sans"_s, u"dejavu serif"_s, u"inter"_s};
        return installed.contains(family.trimmed().toLower());
    }
    QString genericMatch(const QString &generic) const override
    {
        // DejaVu Sans Mono is not in the installed set, yet the Futura row expects it for
        // monospace, so a generic match is taken without a further isInstalled check.
        return generic == u"monospace"_s ? u"DejaVu Sans Mono"_s : u"DejaVu Sans"_s;
    }
};

const sarn::FaceLookup &debianLike()
{
    // One stateless lookup serves all rows; being static, it outlives the reference handed out.
    static const DebianLike lookup;
    return lookup;
}

TEST(FaceSubstitution, saysWhichFaceDrawsAFaceThisComputerLacks)
{
    const struct
    {
        const char *name;
        QString family;
        QString fallbacks;
        QString drawnBy;
    } cases[] = {
        {"anInstalledFaceDrawsItself", u"Inter"_s, u"Arial, sans-serif"_s, {}},
        {"theShippedVariableFaceDrawsItself", u"Roboto Flex"_s, u"Arial, sans-serif"_s, {}},
        {"aBasicFamilyDrawsItsStandIn", u"Courier New"_s, u"Arial, sans-serif"_s,
         u"Liberation Mono"_s},
        {"inAnyLetterCase", u"verdana"_s, u"serif"_s, u"DejaVu Sans"_s},
        // Georgia's stand-in is there; Helvetica's (Nimbus Sans) is not, so its fallback draws.
        {"aBasicFamilyWithoutItsStandInDrawsTheFallback", u"Helvetica"_s, u"Arial, sans-serif"_s,
         u"Liberation Sans"_s},
        {"anUnknownFaceDrawsTheFirstFallbackThere", u"Futura"_s, u"Gill Sans, monospace"_s,
         u"DejaVu Sans Mono"_s},
        {"aFamilyListIsReadByItsFirstName", u"\"Futura\", 'Inter', serif"_s, u"Arial"_s,
         u"Inter"_s},
        {"noFallbackThereDrawsTheDefaultFace", u"Futura"_s, u"Gill Sans"_s, u"DejaVu Sans"_s},
        {"aGenericFamilyIsNoSubstitution", u"sans-serif"_s, u"serif"_s, {}},
        {"noFamilyIsNoSubstitution", u"  "_s, u"serif"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SarnFaceSubstitution found =
            sarn::faceSubstitution(c.family, c.fallbacks, debianLike());
        EXPECT_EQ(found.drawnBy, c.drawnBy);
        // Ties the flag to the text: a face counts as substituted exactly when drawnBy is filled.
        EXPECT_EQ(found.isSubstituted(), !c.drawnBy.isEmpty());
    }
    // The notice names the wanted face and then the one that draws, and is empty for an installed
    // face.
    EXPECT_EQ(sarn::faceSubstitution(u"Courier New"_s, u"serif"_s, debianLike()).notice(),
              u"Courier New is not on this computer: Liberation Mono draws instead."_s);
    EXPECT_TRUE(sarn::faceSubstitution(u"Inter"_s, u"serif"_s, debianLike()).notice().isEmpty());
}

} // namespace facesubstitution_test
