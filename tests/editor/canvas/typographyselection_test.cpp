#include <editor/canvas/fontlisting.h>
#include <editor/canvas/typographyselection.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records of fonts that are not installed: their axes read as none.
SarnTypographyFontInventory fakeInventory()
{
    return sarn::typographyFontInventory(
        {{u"Helvetica"_s,
          {{u"Fake-Helvetica-Bold"_s, u"Bold"_s}, {u"Fake-Helvetica"_s, u"Regular"_s}}},
         {u"Avenir"_s,
          {{u"Fake-Avenir-Heavy"_s, u"Heavy"_s}, {u"Fake-Avenir-Light"_s, u"Light"_s}}}});
}

SarnTypographyState state(const QString &family, const QString &source)
{
    SarnTypographyState current;
    current.family = family;
    current.source = source;
    return current;
}

TEST(ResolvedTypographyState, takesABasicPrefixedFaceKeyInAnyCase)
{
    const SarnTypographyState resolved = sarn::resolvedTypographyState(
        u"Arial"_s, u"default"_s, u"BaSiC:700"_s, {}, SarnTypographyState());
    EXPECT_EQ(resolved.faceKey, u"700"_s);
    EXPECT_EQ(resolved.fontWeight, u"700"_s);
    EXPECT_EQ(resolved.faces, SarnTypographyFace::builtInFaces(u"Arial"_s));
    EXPECT_TRUE(resolved.enabled);
    EXPECT_EQ(resolved.familyStack, sarn::cssFontFamilyStack(u"Arial"_s, u"serif"_s));
    EXPECT_EQ(resolved.fontVariationSettingsText, u"normal"_s);
}

TEST(ResolvedTypographyState, blankFamilyFallsBackWithoutEnablingTypography)
{
    for (const QString &source : {u"default"_s, u"local"_s}) {
        const SarnTypographyState resolved = sarn::resolvedTypographyState(
            u" \n "_s, source, u"400"_s, fakeInventory(), SarnTypographyState());
        EXPECT_EQ(resolved.family, QString());
        EXPECT_EQ(resolved.source, u"fallback"_s);
        EXPECT_FALSE(resolved.enabled);
        EXPECT_EQ(resolved.localFonts, (QStringList{u"Avenir"_s, u"Helvetica"_s}));
        EXPECT_EQ(resolved.localFontsCount, 2);
        if (source == u"default") {
            EXPECT_EQ(resolved.faces, SarnTypographyFace::builtInFaces(QString()));
        } else {
            EXPECT_TRUE(resolved.faces.isEmpty());
        }
    }
}

TEST(ResolvedTypographyState, localFacesComeFromTheInventoryAndSelectExactThenRegularThenFirst)
{
    const struct
    {
        QString family;
        QString requested;
        QString faceKey;
        QString weight;
    } cases[] = {
        {u"helvetica"_s, u"Fake-Helvetica-Bold"_s, u"Fake-Helvetica-Bold"_s, u"700"_s},
        {u"Helvetica"_s, u"700"_s, u"Fake-Helvetica"_s, u"400"_s},
        {u"Avenir"_s, u"700"_s, u"Fake-Avenir-Heavy"_s, u"800"_s},
    };
    for (const auto &row : cases) {
        const SarnTypographyState resolved = sarn::resolvedTypographyState(
            row.family, u"local"_s, row.requested, fakeInventory(), SarnTypographyState());
        EXPECT_EQ(resolved.faceKey, row.faceKey);
        EXPECT_EQ(resolved.fontWeight, row.weight);
        EXPECT_EQ(resolved.source, u"local"_s);
        EXPECT_EQ(resolved.faces.size(), 2);
        EXPECT_TRUE(resolved.localFontsLoaded);
    }
}

TEST(TypographyOperations, familyChoiceStaysLocalOnlyForInstalledFamiliesUnderLocalFonts)
{
    const struct
    {
        SarnTypographyState current;
        QString family;
        QString source;
    } cases[] = {
        {state(u"Arial"_s, u"default"_s), u"Helvetica"_s, u"default"_s},
        {state(u"Arial"_s, u"default"_s), u"Helvetica Neue"_s, u"default"_s},
        {state(u"Avenir"_s, u"local"_s), u"helvetica"_s, u"local"_s},
        {state(u"Avenir"_s, u"local"_s), u"Helvetica Neue"_s, u"default"_s},
    };
    for (const auto &row : cases) {
        const SarnTypographyState next =
            sarn::selectingTypographyFamily(row.current, fakeInventory(), row.family);
        EXPECT_EQ(next.source, row.source) << row.family.toStdString();
        if (row.source == u"default") {
            EXPECT_EQ(next.faces, SarnTypographyFace::builtInFaces(row.family));
        }
    }
}

TEST(TypographyOperations, faceChoiceUnderLocalFontsWithEmptyInventoryKeepsWhatWasKnown)
{
    SarnTypographyState current = state(u"Helvetica"_s, u"local"_s);
    current.localFonts = {u"Helvetica"_s};
    current.localFontsLoaded = true;
    current.faceKey = u"Fake-Helvetica"_s;

    const SarnTypographyState next =
        sarn::selectingTypographyFace(current, SarnTypographyFontInventory::empty(), u"X"_s);
    EXPECT_TRUE(next.faces.isEmpty());
    EXPECT_EQ(next.faceKey, QString());
    EXPECT_EQ(next.faceLabel, QString());
    EXPECT_TRUE(next.axes.isEmpty());
    EXPECT_EQ(next.localFonts, QStringList{u"Helvetica"_s});
    EXPECT_TRUE(next.localFontsLoaded);
}

// A document that uses a local font, right after it was applied: its state holds the family's
// faces and the axes of its face, and the installed fonts are not read yet.
SarnTypographyState appliedLocalDocument()
{
    SarnTypographyState current = sarn::resolvedTypographyState(
        u"Helvetica"_s, u"local"_s, u"Fake-Helvetica"_s, fakeInventory(), SarnTypographyState());
    current.axes = {{u"wght"_s, u"Weight"_s, 100, 900, 400, 1, 650}};
    current.variationValues = {{u"wght"_s, 650}};
    return current;
}

TEST(TypographyOperations, faceChoiceBeforeTheFontsAreReadPicksAmongTheDocumentsOwnFaces)
{
    const SarnTypographyState current = appliedLocalDocument();
    QList<SarnTypographyAxis> axesAtDefault = current.axes;
    axesAtDefault.first().value = 400;
    const struct
    {
        QString requested;
        QString faceKey;
        QString faceLabel;
        QString weight;
        QList<SarnTypographyAxis> axes;
    } cases[] = {
        // Another face: its axes are those of the installed font of that name (none here).
        {u"Fake-Helvetica-Bold"_s, u"Fake-Helvetica-Bold"_s, u"Bold"_s, u"700"_s, {}},
        // The document's own face keeps its axes, back at their defaults.
        {u"Fake-Helvetica"_s, u"Fake-Helvetica"_s, u"Regular"_s, u"400"_s, axesAtDefault},
        // A key the family lacks falls back to the regular face.
        {u"missing"_s, u"Fake-Helvetica"_s, u"Regular"_s, u"400"_s, axesAtDefault},
    };
    for (const auto &row : cases) {
        const SarnTypographyState next = sarn::selectingTypographyFace(
            current, SarnTypographyFontInventory::empty(), row.requested);
        EXPECT_EQ(next.source, u"local"_s) << row.requested.toStdString();
        EXPECT_EQ(next.faces, current.faces) << row.requested.toStdString();
        EXPECT_EQ(next.faceKey, row.faceKey) << row.requested.toStdString();
        EXPECT_EQ(next.faceLabel, row.faceLabel) << row.requested.toStdString();
        EXPECT_EQ(next.fontWeight, row.weight) << row.requested.toStdString();
        EXPECT_EQ(next.axes, row.axes) << row.requested.toStdString();
        EXPECT_TRUE(next.variationValues.isEmpty());
        EXPECT_EQ(next.localFonts, current.localFonts);
    }
}

TEST(TypographyOperations, familyChoiceBeforeTheFontsAreReadKeepsTheDocumentsOwnFamilyLocal)
{
    const SarnTypographyState current = appliedLocalDocument();
    const SarnTypographyFontInventory &unread = SarnTypographyFontInventory::empty();
    EXPECT_TRUE(sarn::familyChoiceNeedsInstalledFonts(current, unread));
    EXPECT_FALSE(sarn::familyChoiceNeedsInstalledFonts(current, fakeInventory()));
    EXPECT_FALSE(sarn::familyChoiceNeedsInstalledFonts(state(u"Arial"_s, u"default"_s), unread));

    const SarnTypographyState same =
        sarn::selectingTypographyFamily(current, unread, u"helvetica"_s);
    EXPECT_EQ(same.source, u"local"_s);
    EXPECT_EQ(same.faces, current.faces);
    EXPECT_EQ(same.faceKey, u"Fake-Helvetica"_s);
    EXPECT_EQ(same.axes.size(), 1);
}

TEST(TypographyOperations, basicFontsKeepABasicFamilyAsWrittenAndOtherwiseTakeArial)
{
    EXPECT_EQ(sarn::activatingBasicFonts(state(u"georgia"_s, u"local"_s), {}).family, u"georgia"_s);
    const SarnTypographyState avenir =
        sarn::activatingBasicFonts(state(u"Avenir"_s, u"local"_s), {});
    EXPECT_EQ(avenir.family, u"Arial"_s);
    EXPECT_EQ(avenir.source, u"default"_s);
}

TEST(TypographyOperations, loadedFontsTakeTheFamilyAsTheInventorySpellsIt)
{
    const SarnTypographyState next =
        sarn::afterLoadingLocalFonts(state(u"helvetica"_s, u"default"_s), fakeInventory());
    EXPECT_EQ(next.family, u"Helvetica"_s);
    EXPECT_EQ(next.source, u"local"_s);
    EXPECT_EQ(next.faceKey, u"Fake-Helvetica"_s);

    EXPECT_EQ(
        sarn::afterLoadingLocalFonts(state(u"Nowhere"_s, u"default"_s), fakeInventory()).family,
        u"Avenir"_s);
    // No fonts at all: the current family and source stay.
    const SarnTypographyState none =
        sarn::afterLoadingLocalFonts(state(u"Nowhere"_s, u"default"_s), {});
    EXPECT_EQ(none.family, u"Nowhere"_s);
    EXPECT_EQ(none.source, u"default"_s);
}

TEST(TypographyOperations, switchesKeepTheChosenFamilyWhereTheNewSetHasIt)
{
    const SarnTypographyState avenir = state(u"Avenir"_s, u"local"_s);
    // The chosen family wins over the current one when the set has it, as the set spells it.
    EXPECT_EQ(sarn::activatingBasicFonts(avenir, {}, u"georgia"_s).family, u"georgia"_s);
    EXPECT_EQ(sarn::afterLoadingLocalFonts(state(u"Arial"_s, u"default"_s), fakeInventory(),
                                           u"helvetica"_s)
                  .family,
              u"Helvetica"_s);
    // Without it, the current family when the set has that, else the set's first.
    EXPECT_EQ(sarn::activatingBasicFonts(state(u"Verdana"_s, u"local"_s), {}, u"Avenir"_s).family,
              u"Verdana"_s);
    EXPECT_EQ(sarn::activatingBasicFonts(avenir, {}, u"Nowhere"_s).family, u"Arial"_s);
    EXPECT_EQ(sarn::afterLoadingLocalFonts(state(u"Nowhere"_s, u"default"_s), fakeInventory(),
                                           u"Georgia"_s)
                  .family,
              u"Avenir"_s);
}

TEST(TypographyFamilyMemory, aRoundTripThroughTheSwitchesFindsTheChosenFamilyAgain)
{
    // Georgia chosen under the basic set; the installed fonts lack it.
    SarnTypographyFamilyMemory memory;
    SarnTypographyState current = state(u"Georgia"_s, u"default"_s);
    QString chosen = memory.familyToKeep(current);
    EXPECT_EQ(chosen, u"Georgia"_s);
    current = sarn::afterLoadingLocalFonts(current, fakeInventory(), chosen);
    memory.switched(chosen, current);
    EXPECT_EQ(current.family, u"Avenir"_s);

    // Back to the basic set: Georgia again, not the set's first.
    chosen = memory.familyToKeep(current);
    current = sarn::activatingBasicFonts(current, fakeInventory(), chosen);
    memory.switched(chosen, current);
    EXPECT_EQ(current.family, u"Georgia"_s);
    EXPECT_EQ(current.source, u"default"_s);

    // A family changed by anything but a switch is the new choice.
    current = sarn::selectingTypographyFamily(current, fakeInventory(), u"Verdana"_s);
    EXPECT_EQ(memory.familyToKeep(current), u"Verdana"_s);

    // Forgotten, the display family is the choice.
    current = state(u"Georgia"_s, u"default"_s);
    memory.switched(u"Helvetica"_s, current);
    EXPECT_EQ(memory.familyToKeep(current), u"Helvetica"_s);
    memory.forget();
    EXPECT_EQ(memory.familyToKeep(current), u"Georgia"_s);
    EXPECT_EQ(memory.familyToKeep(state(QString(), u"fallback"_s)), u"serif"_s);
}

// A document's own face, of a family the basic set lacks and this machine has not installed:
// Local Fonts on takes an installed family, and off again gives the document's face back, as the
// document holds it, not the basic set's first family.
TEST(TypographyFamilyMemory, localFontsOffAgainGiveTheDocumentsOwnFaceBack)
{
    SarnTypographyState document = state(u"Roboto Flex"_s, u"default"_s);
    document.faces = {{u"400"_s, u"Regular"_s, std::nullopt, std::nullopt, std::nullopt},
                      {u"700"_s, u"Bold"_s, std::nullopt, std::nullopt, std::nullopt}};
    document.faceKey = u"700"_s;
    document.faceLabel = u"Bold"_s;
    document.fontWeight = u"820"_s;
    document.axes = {{u"wght"_s, u"Weight"_s, 100, 1000, 400, 1, 820}};

    SarnTypographyFamilyMemory memory;
    SarnTypographyState current = document;
    QString chosen = memory.familyToKeep(current);
    current = sarn::afterLoadingLocalFonts(current, fakeInventory(), chosen);
    memory.switched(chosen, current);
    ASSERT_EQ(current.family, u"Avenir"_s);
    ASSERT_TRUE(current.usesLocalFonts());

    chosen = memory.familyToKeep(current);
    const SarnTypographyState back =
        sarn::activatingBasicFonts(current, fakeInventory(), chosen, document);
    SarnTypographyState expected = document;
    expected.localFontsLoaded = true;
    expected.localFonts = fakeInventory().families;
    expected.localFontsCount = 2;
    EXPECT_EQ(back, expected);

    // A family of the user's own choosing under Local Fonts goes the way the basic set says.
    current = sarn::selectingTypographyFamily(current, fakeInventory(), u"Helvetica"_s);
    EXPECT_EQ(sarn::activatingBasicFonts(current, fakeInventory(), u"Helvetica"_s, document).family,
              u"Helvetica"_s);
    current = sarn::selectingTypographyFamily(current, fakeInventory(), u"Avenir"_s);
    EXPECT_EQ(sarn::activatingBasicFonts(current, fakeInventory(), u"Avenir"_s, document).family,
              u"Arial"_s);
}

TEST(TypographyCommit, sendsNothingForTheSameStateAndResetsMovedAxes)
{
    const SarnTypographyState current = sarn::resolvedTypographyState(
        u"Arial"_s, u"default"_s, u"400"_s, {}, SarnTypographyState());
    EXPECT_EQ(sarn::typographyCommit(sarn::selectingTypographyFace(current, {}, u"400"_s), current),
              std::nullopt);

    SarnTypographyState moved = current;
    moved.variationValues.insert(u"wght"_s, 650);
    const SarnTypographyState reselected = sarn::selectingTypographyFace(moved, {}, u"400"_s);
    EXPECT_TRUE(reselected.variationValues.isEmpty());
    const auto update = sarn::typographyCommit(reselected, moved);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->state, reselected);
}

} // namespace
