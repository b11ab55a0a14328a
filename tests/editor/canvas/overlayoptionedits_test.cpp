// What the overlay options panel's rows show and write: slider read-outs and clamped writes, the
// Font row's families, and the whole font description a family, a face or an axis value writes.
#include <document/typographystate.h>
#include <editor/canvas/fontlisting.h>
#include <editor/canvas/overlayoptionedits.h>

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The faces are the built-in ones of the default family. Tests that change fontFamily later keep
// these faces unless they replace them too.
NativeOverlaySelection textSelection()
{
    NativeOverlaySelection selection;
    selection.id = u"words"_s;
    selection.kind = u"text"_s;
    selection.faces = SarnTypographyFace::builtInFaces(selection.fontFamily);
    return selection;
}

// The tag also serves as the name, and the value is passed twice, so the last field starts out
// equal to the current value. A step of 0 is used where the test does not care about one.
SarnTypographyAxis axis(const QString &tag, double min, double max, double value, double step = 0)
{
    return {tag, tag, min, max, value, step, value};
}

// Installed fonts: a static family and a variable one.
SarnTypographyFontInventory inventory()
{
    // Order matters here: tests read Vary-Roman as records.at(2), so a record added before it
    // would shift that index. Bold stands before Book on purpose for the checks, since a choice of
    // the regular face must then differ from simply taking the first record.
    SarnTypographyFontInventory fonts;
    fonts.families = {u"Alpha Sans"_s, u"Vary"_s};
    fonts.records = {
        {u"AlphaSans-Bold"_s, u"Alpha Sans"_s, u"Bold"_s, u"Alpha Sans Bold"_s,
         u"AlphaSans-Bold"_s},
        {u"AlphaSans-Book"_s, u"Alpha Sans"_s, u"Book"_s, u"Alpha Sans Book"_s,
         u"AlphaSans-Book"_s},
        {u"Vary-Roman"_s, u"Vary"_s, u"Roman"_s, u"Vary Roman"_s, u"Vary-Roman"_s},
    };
    return fonts;
}

// Stands for the font files: only Vary-Roman is variable.
QList<SarnTypographyAxis> installedAxes(const SarnTypographyFontRecord &record)
{
    if (record.key == u"Vary-Roman")
        return {axis(u"wght"_s, 100, 900, 400, 1)};
    return {};
}

// Builds the expected JSON through dictionary(), so a comparison covers the faces and their order
// but does not pin the key names that dictionary() uses.
QJsonArray faceArray(const QList<SarnTypographyFace> &faces)
{
    QJsonArray list;
    for (const SarnTypographyFace &face : faces)
        list.append(face.dictionary());
    return list;
}

QJsonArray axisArray(const QList<SarnTypographyAxis> &axes)
{
    QJsonArray list;
    for (const SarnTypographyAxis &entry : axes)
        list.append(entry.dictionary());
    return list;
}

TEST(NativeOverlayOptionEdits, slidersWriteTheirPositionClampedToTheirRange)
{
    // Set before the table because the changes are computed while it is being built: the line
    // height rows need the font size of 0.05 and the corner rows the bound of 40.
    NativeOverlaySelection selection = textSelection();
    selection.fontSize = 0.05;
    selection.cornerRadiusSliderUpperBound = 40;
    // Sliders work in display units and the changes in stored ones. Font size and tracking are
    // thousandths, so 6 writes 0.006 and a tracking of -100 stops at -80, written as -0.08. Line
    // height is a percentage of the font size: 120 at 0.05 gives 0.06, and 400 is cut to 300,
    // giving 0.15. The corner radius is rounded to whole pixels, 12.6 to 13, while opacity keeps
    // its fraction, 42.4 to 0.424.
    const struct
    {
        const char *name;
        QJsonObject change;
        const char *key;
        double written;
    } rows[] = {
        {"opacityWhole", sarn::opacityChange(42), "opacity", 0.42},
        {"opacityBetween", sarn::opacityChange(42.4), "opacity", 0.424},
        {"opacityUnder", sarn::opacityChange(-5), "opacity", 0},
        {"opacityOver", sarn::opacityChange(130), "opacity", 1},
        {"cornerRounded", sarn::cornerRadiusChange(selection, 12.6), "cornerRadius", 13},
        {"cornerAtTheBound", sarn::cornerRadiusChange(selection, 55), "cornerRadius", 40},
        {"cornerUnder", sarn::cornerRadiusChange(selection, -3), "cornerRadius", 0},
        {"sizeUnder", sarn::fontSizeChange(3), "fontSize", 0.006},
        {"sizeLowest", sarn::fontSizeChange(6), "fontSize", 0.006},
        {"sizeHighest", sarn::fontSizeChange(500), "fontSize", 0.5},
        {"sizeOver", sarn::fontSizeChange(800), "fontSize", 0.5},
        {"lineHeightInTheFontSizesUnit", sarn::lineHeightChange(selection, 120), "lineHeight",
         0.06},
        {"lineHeightOver", sarn::lineHeightChange(selection, 400), "lineHeight", 0.15},
        {"trackingUnder", sarn::trackingChange(-100), "tracking", -0.08},
        {"trackingHighest", sarn::trackingChange(200), "tracking", 0.2},
        {"trackingOver", sarn::trackingChange(250), "tracking", 0.2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // One key for each change, so moving a slider leaves the other settings alone. It is an
        // ASSERT because reading the value makes no sense if the count is wrong.
        ASSERT_EQ(row.change.size(), 1);
        EXPECT_DOUBLE_EQ(row.change.value(QLatin1StringView(row.key)).toDouble(), row.written);
    }
    EXPECT_EQ(sarn::textCaseChange(u"caps"_s), (QJsonObject{{u"allCaps"_s, true}}));
    EXPECT_EQ(sarn::textCaseChange(u"normal"_s), (QJsonObject{{u"allCaps"_s, false}}));
}

TEST(NativeOverlayOptionEdits, slidersShowWholeNumbersWithinTheirRange)
{
    NativeOverlaySelection selection = textSelection();
    // The read-out is rounded but the slider position is not: 0.125 shows as 13% while the slider
    // stands at 12.5. A stored radius of 500 is cut to the bound of 240 for both.
    selection.opacity = 0.125;
    selection.cornerRadius = 500;
    selection.cornerRadiusSliderUpperBound = 240;
    EXPECT_EQ(sarn::opacityValueText(selection), u"13%"_s);
    EXPECT_EQ(sarn::opacitySliderValue(selection), 12.5);
    EXPECT_EQ(sarn::cornerRadiusSliderValue(selection), 240);
    EXPECT_EQ(sarn::cornerRadiusValueText(selection), u"240 px"_s);
    selection.cornerRadius = 12.4;
    EXPECT_EQ(sarn::cornerRadiusValueText(selection), u"12 px"_s);

    // The size 0.0725 is 72.5 thousandths and shows as 73. The line height is relative to it:
    // 0.0783 / 0.0725 = 1.08, shown as 108%. Tracking of -12.5 thousandths shows as -13, so halves
    // round away from zero.
    selection.fontSize = 0.0725;
    selection.lineHeight = 0.0783;
    selection.tracking = -0.0125;
    EXPECT_EQ(sarn::fontSizeValueText(selection), u"73"_s);
    EXPECT_EQ(sarn::lineHeightValueText(selection), u"108%"_s);
    EXPECT_EQ(sarn::trackingValueText(selection), u"-13"_s);
    // A font size of 0 divides by a thousandth.
    selection.fontSize = 0;
    selection.lineHeight = 0.05;
    // 0.05 / 0.001 = 50, which is 5000 percent. The small divisor keeps the result finite, and the
    // position is not cut to the 300 percent that a write allows.
    EXPECT_DOUBLE_EQ(sarn::lineHeightSliderValue(selection), 5000);
    selection.allCaps = true;
    EXPECT_EQ(sarn::textCaseValue(selection), u"caps"_s);
}

TEST(NativeOverlayOptionEdits, fontRowOffersTheSourcesFamiliesAndAnUnlistedOwnFamilyFirst)
{
    NativeOverlaySelection selection = textSelection();
    // Compares the option values and their order; the labels are not looked at.
    const auto values = [](const QList<NativeOverlayOption> &options) {
        QStringList list;
        for (const NativeOverlayOption &option : options)
            list.append(option.value);
        return list;
    };
    EXPECT_EQ(values(sarn::fontFamilyOptions(selection, u"default"_s, inventory())),
              sarn::basicTypographyFamilies());
    // Spaces around the name and letter case are ignored when matching, so no second Helvetica
    // entry appears.
    selection.fontFamily = u"  helvetica "_s;
    EXPECT_EQ(values(sarn::fontFamilyOptions(selection, u"default"_s, inventory())),
              sarn::basicTypographyFamilies())
        << "a family differing in letter case only is offered already";
    // A whole CSS stack is not the same as its first family, so it is offered as it stands, ahead
    // of the basic families.
    selection.fontFamily = u"Helvetica, Arial, sans-serif"_s;
    EXPECT_EQ(values(sarn::fontFamilyOptions(selection, u"default"_s, inventory())),
              QStringList{u"Helvetica, Arial, sans-serif"_s} + sarn::basicTypographyFamilies());
    selection.fontFamily = u"Vary"_s;
    EXPECT_EQ(values(sarn::fontFamilyOptions(selection, u"local"_s, inventory())),
              inventory().families);
    // With no fonts installed the selection's own family is still offered, so the row has an entry
    // for the current value.
    EXPECT_EQ(values(sarn::fontFamilyOptions(selection, u"local"_s, {})), QStringList{u"Vary"_s});
}

TEST(NativeOverlayOptionEdits, aFamilyChoiceWritesTheWholeFontDescription)
{
    NativeOverlaySelection selection = textSelection();
    // An empty fallback must be written as "Arial, sans-serif", which each row of the table below
    // expects both alone and inside the family stack.
    selection.fallbackFamily = QString();
    const SarnTypographyFaceCSS plain = SarnTypographyFaceCSS::fromFaceName(QString());
    const SarnTypographyFaceCSS regular = SarnTypographyFaceCSS::fromFaceName(u"Regular"_s);
    const SarnTypographyFaceCSS bold = SarnTypographyFaceCSS::fromFaceName(u"Bold"_s);
    const SarnTypographyFaceCSS book = SarnTypographyFaceCSS::fromFaceName(u"Book"_s);
    // Built in the order of the inventory's records, Bold before Book, because the written faces
    // array is compared with its order.
    QList<SarnTypographyFace> alphaFaces;
    for (const auto &[key, style] :
         {std::pair{u"AlphaSans-Bold"_s, u"Bold"_s}, std::pair{u"AlphaSans-Book"_s, u"Book"_s}}) {
        const SarnTypographyFaceCSS css = SarnTypographyFaceCSS::fromFaceName(style);
        alphaFaces.append({key, style, css.fontWeight, css.fontStyle, css.fontStretch});
    }
    const SarnTypographyFaceCSS roman = SarnTypographyFaceCSS::fromFaceName(u"Roman"_s);
    const QList<SarnTypographyFace> varyFaces{
        {u"Vary-Roman"_s, u"Roman"_s, roman.fontWeight, roman.fontStyle, roman.fontStretch}};
    // Taken from the third inventory record, Vary-Roman, the one font that installedAxes gives an
    // axis.
    const QList<SarnTypographyAxis> varyAxes = installedAxes(inventory().records.at(2));

    // A requested face key is kept if the new family has it; otherwise a regular face is chosen.
    // "basic:Georgia" is no face key and falls to 400, and Vary-Roman asked of Alpha Sans gives
    // AlphaSans-Book although Bold is listed first. Family lookup ignores letter case, yet "alpha
    // sans" is written as given. For Vary the key 700 gives way to its single face, and a family
    // that is not installed writes an empty key, an empty label and no faces.
    const struct
    {
        const char *name;
        QString family;
        QString source;
        QString faceKey;
        QString writtenFamily;
        QString writtenKey;
        QString writtenLabel;
        SarnTypographyFaceCSS css;
        QJsonArray faces;
        QList<SarnTypographyAxis> axes;
    } rows[] = {
        {"blankFamilyIsHelvetica",
         u"  "_s,
         u"default"_s,
         u"700"_s,
         u"Helvetica"_s,
         u"700"_s,
         u"Bold"_s,
         bold,
         faceArray(SarnTypographyFace::builtInFaces(u"Helvetica"_s)),
         {}},
        {"basicPrefixedFamilyNameFallsToRegular",
         u"Georgia"_s,
         u"default"_s,
         u"basic:Georgia"_s,
         u"Georgia"_s,
         u"400"_s,
         u"Regular"_s,
         regular,
         faceArray(SarnTypographyFace::builtInFaces(u"Georgia"_s)),
         {}},
        {"localKeepsItsFace",
         u"alpha sans"_s,
         u"local"_s,
         u"AlphaSans-Bold"_s,
         u"alpha sans"_s,
         u"AlphaSans-Bold"_s,
         u"Bold"_s,
         bold,
         faceArray(alphaFaces),
         {}},
        {"localAnotherFamilysKeyTakesTheRegularFace",
         u"Alpha Sans"_s,
         u"local"_s,
         u"Vary-Roman"_s,
         u"Alpha Sans"_s,
         u"AlphaSans-Book"_s,
         u"Book"_s,
         book,
         faceArray(alphaFaces),
         {}},
        {"localVariableFontWritesItsAxes", u"Vary"_s, u"local"_s, u"700"_s, u"Vary"_s,
         u"Vary-Roman"_s, u"Roman"_s, roman, faceArray(varyFaces), varyAxes},
        {"localFamilyNotInstalled",
         u"Gone"_s,
         u"local"_s,
         u"700"_s,
         u"Gone"_s,
         u""_s,
         u""_s,
         plain,
         QJsonArray(),
         {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The axes come in through the callback, so the test needs no real font files. The
        // selection supplies the fallback family, while family, source and face key come from the
        // row.
        const QJsonObject change = sarn::fontFamilyChanges(
            selection, row.family, row.source, row.faceKey, inventory(), &installedAxes);
        // The twelve keys are the ones read below. The count matters because toString() gives an
        // empty string for an absent key, so the row for the missing family would not notice that
        // faceKey was left out.
        EXPECT_EQ(change.size(), 12);
        EXPECT_EQ(change.value(u"fontFamily"_s).toString(), row.writtenFamily);
        EXPECT_EQ(change.value(u"fontSource"_s).toString(), row.source);
        EXPECT_EQ(change.value(u"fallbackFamily"_s).toString(), u"Arial, sans-serif"_s);
        EXPECT_EQ(change.value(u"familyStack"_s).toString(),
                  sarn::cssFontFamilyStack(row.writtenFamily, u"Arial, sans-serif"_s));
        EXPECT_EQ(change.value(u"faceKey"_s).toString(), row.writtenKey);
        EXPECT_EQ(change.value(u"faceLabel"_s).toString(), row.writtenLabel);
        EXPECT_EQ(change.value(u"fontWeight"_s).toString(), row.css.fontWeight);
        EXPECT_EQ(change.value(u"fontStyle"_s).toString(), row.css.fontStyle);
        EXPECT_EQ(change.value(u"fontStretch"_s).toString(), row.css.fontStretch);
        // The expected text is made by the same function the document state offers, so a row
        // without axes compares with whatever that function gives for an empty list.
        EXPECT_EQ(change.value(u"fontVariationSettings"_s).toString(),
                  SarnTypographyState::fontVariationSettings(row.axes));
        EXPECT_EQ(change.value(u"faces"_s).toArray(), row.faces);
        EXPECT_EQ(change.value(u"axes"_s).toArray(), axisArray(row.axes));
    }
}

TEST(NativeOverlayOptionEdits, aFaceChoiceWritesItsCssAndTheAxesOfItsInstalledFont)
{
    NativeOverlaySelection basic = textSelection();
    const QJsonObject light = sarn::fontFaceChanges(basic, u"300"_s, inventory(), &installedAxes);
    // Compared as a whole object: a face choice writes these seven keys and leaves the family, the
    // source and the faces list untouched. A built-in face has no axes, so the settings are
    // "normal" and the array is empty.
    EXPECT_EQ(light, (QJsonObject{{u"faceKey"_s, u"300"_s},
                                  {u"faceLabel"_s, u"Light"_s},
                                  {u"fontWeight"_s, u"300"_s},
                                  {u"fontStyle"_s, u"normal"_s},
                                  {u"fontStretch"_s, u"normal"_s},
                                  {u"fontVariationSettings"_s, u"normal"_s},
                                  {u"axes"_s, QJsonArray()}}));

    NativeOverlaySelection local = basic;
    local.fontSource = u"local"_s;
    // The face carries blank CSS fields, while the weight expected below is worked out from the
    // style name "Roman". The blank fields must therefore not be what gets written.
    local.faces = {{u"Vary-Roman"_s, u"Roman"_s, {}, {}, {}}};
    const QJsonObject variable =
        sarn::fontFaceChanges(local, u"Vary-Roman"_s, inventory(), &installedAxes);
    const QList<SarnTypographyAxis> axes = installedAxes(inventory().records.at(2));
    EXPECT_EQ(variable.value(u"faceLabel"_s).toString(), u"Roman"_s);
    EXPECT_EQ(variable.value(u"fontWeight"_s).toString(),
              SarnTypographyFaceCSS::fromFaceName(u"Roman"_s).fontWeight);
    EXPECT_EQ(variable.value(u"fontVariationSettings"_s).toString(),
              SarnTypographyState::fontVariationSettings(axes));
    EXPECT_EQ(variable.value(u"axes"_s).toArray(), axisArray(axes));

    // A key no face and no installed font has: the key stands for itself, with plain CSS.
    const SarnTypographyFaceCSS plain = SarnTypographyFaceCSS::fromFaceName(QString());
    const QJsonObject unknown =
        sarn::fontFaceChanges(local, u"Nope"_s, inventory(), &installedAxes);
    // The unknown key is still written rather than refused, serving as its own label, and its axes
    // array is empty because there is no installed record to ask for axes.
    EXPECT_EQ(unknown.value(u"faceKey"_s).toString(), u"Nope"_s);
    EXPECT_EQ(unknown.value(u"faceLabel"_s).toString(), u"Nope"_s);
    EXPECT_EQ(unknown.value(u"fontWeight"_s).toString(), plain.fontWeight);
    EXPECT_EQ(unknown.value(u"axes"_s).toArray(), QJsonArray());
}

TEST(NativeOverlayOptionEdits, anAxisValueWritesTheAxesAndTheCssTheRegisteredTagsStandFor)
{
    NativeOverlaySelection selection = textSelection();
    // The stored weight of 700 deliberately differs from the wght axis at 400, and the stored
    // stretch "normal" from the "100%" that the wdth axis gives. The results thus tell whether the
    // CSS came from the axes or from the stored texts.
    selection.fontWeight = u"700"_s;
    selection.fontStyle = u"normal"_s;
    selection.fontStretch = u"normal"_s;
    selection.axes = {axis(u"wght"_s, 100, 900, 400, 1), axis(u"wdth"_s, 50, 150, 100, 0.5),
                      axis(u"slnt"_s, -20, 0, 0), axis(u"GRAD"_s, -1, 1, 0)};
    // Moving one axis rewrites the CSS of the others too: with wdth at 87.5 the weight is the wght
    // value 400, not the stored 700. Width is written as a percentage with two decimals unless it
    // is whole, so 87.5 gives "87.50%" and 100 gives "100%". A slant of -0.0005 is close enough to
    // zero to stay "normal". GRAD has no CSS counterpart and shows up in the axes and the
    // variation settings alone.
    const struct
    {
        const char *name;
        QString tag;
        double value;
        QString weight;
        QString style;
        QString stretch;
    } rows[] = {
        {"weight", u"wght"_s, 650, u"650"_s, u"normal"_s, u"100%"_s},
        {"weightClampedToItsRange", u"wght"_s, 1200, u"900"_s, u"normal"_s, u"100%"_s},
        {"width", u"wdth"_s, 87.5, u"400"_s, u"normal"_s, u"87.50%"_s},
        {"slant", u"slnt"_s, -10, u"400"_s, u"oblique -10deg"_s, u"100%"_s},
        {"almostNoSlant", u"slnt"_s, -0.0005, u"400"_s, u"normal"_s, u"100%"_s},
        {"otherTagsOnlyTheSettings", u"GRAD"_s, 0.5, u"400"_s, u"normal"_s, u"100%"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The selection is passed unchanged for each row, so the rows do not build on one another.
        const QJsonObject change = sarn::fontAxisChanges(selection, row.tag, row.value);
        // Three CSS texts, the axes and the variation settings; the family and the face key are
        // not part of an axis change.
        EXPECT_EQ(change.size(), 5);
        EXPECT_EQ(change.value(u"fontWeight"_s).toString(), row.weight);
        EXPECT_EQ(change.value(u"fontStyle"_s).toString(), row.style);
        EXPECT_EQ(change.value(u"fontStretch"_s).toString(), row.stretch);
        // The expected axes go through withValue() as well, so they cannot tell a wrong clamp by
        // themselves. The weight column does that, with 900 for the requested 1200.
        QList<SarnTypographyAxis> expected = selection.axes;
        for (SarnTypographyAxis &entry : expected) {
            if (entry.tag == row.tag)
                entry = entry.withValue(row.value);
        }
        EXPECT_EQ(change.value(u"axes"_s).toArray(), axisArray(expected));
        EXPECT_EQ(change.value(u"fontVariationSettings"_s).toString(),
                  SarnTypographyState::fontVariationSettings(expected));
    }

    // "ital" decides the style, over "slnt"; without registered tags the texts stay.
    selection.axes.append(axis(u"ital"_s, 0, 1, 0));
    // The ital axis is a switch in CSS terms: 1 gives "italic" and 0.4 still counts as off. The
    // slnt axis stays at 0 here, so it adds no slant of its own.
    EXPECT_EQ(sarn::fontAxisChanges(selection, u"ital"_s, 1).value(u"fontStyle"_s), u"italic"_s);
    EXPECT_EQ(sarn::fontAxisChanges(selection, u"ital"_s, 0.4).value(u"fontStyle"_s), u"normal"_s);
    // With GRAD alone there is no wght or wdth value to derive CSS from, so the stored 700 and
    // "normal" are written back unchanged.
    selection.axes = {axis(u"GRAD"_s, -1, 1, 0)};
    const QJsonObject plain = sarn::fontAxisChanges(selection, u"GRAD"_s, 1);
    EXPECT_EQ(plain.value(u"fontWeight"_s), u"700"_s);
    EXPECT_EQ(plain.value(u"fontStretch"_s), u"normal"_s);
}

} // namespace
