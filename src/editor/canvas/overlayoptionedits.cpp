/*
 * Converts between an overlay's stored values and the controls of the options panel. For a slider,
 * one function scales the stored number to the slider's unit, a second rounds it for display, and
 * a third clamps a position and scales it back into a JSON key. The font functions build on each
 * other: a family choice settles on a face and its axes, a face choice replaces both within the
 * family, and an axis edit adjusts the axes stored by then. Each font edit rewrites the CSS
 * weight, style and stretch along with the face or axes, so that the stored description stays
 * consistent.
 */
#include "overlayoptionedits.h"

#include "fontlisting.h"

#include <document/numbertext.h>
#include <document/typographystate.h>

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

double clamped(double value, double lower, double upper)
{
    // The lower bound is applied last, so it wins if the upper one is below it: clamped(5, 0, -1)
    // gives 0, a case in which std::clamp would be undefined.
    return std::max(std::min(value, upper), lower);
}

QString wholeNumberText(double value)
{
    // A value that roundedInt64 gives nothing for reads as 0.
    return QString::number(roundedInt64(value).value_or(0));
}

// A face or style that reads as the family's plain face.
bool isRegularName(const QString &name)
{
    // The pattern is not anchored, so a name such as "Condensed Regular" matches as well; the
    // static builds it once.
    static const QRegularExpression regular(u"regular|roman|book|normal"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return regular.match(name).hasMatch();
}

// The item with the key, else the first with a regular name, else the first.
template<typename T, typename Key, typename Name>
std::optional<T> chosenItem(const QList<T> &items, const QString &key, Key keyOf, Name nameOf)
{
    if (items.isEmpty())
        return std::nullopt;
    // The key gets a full pass of its own, so an exact match late in the list still beats an
    // earlier item with a regular name.
    for (const T &item : items) {
        if (keyOf(item) == key)
            return item;
    }
    for (const T &item : items) {
        if (isRegularName(nameOf(item)))
            return item;
    }
    return items.first();
}

QJsonArray faceDictionaries(const QList<SarnTypographyFace> &faces)
{
    QJsonArray list;
    for (const SarnTypographyFace &face : faces)
        list.append(face.dictionary());
    return list;
}

QJsonArray axisDictionaries(const QList<SarnTypographyAxis> &axes)
{
    QJsonArray list;
    for (const SarnTypographyAxis &axis : axes)
        list.append(axis.dictionary());
    return list;
}

SarnTypographyFace faceOfRecord(const SarnTypographyFontRecord &record)
{
    const SarnTypographyFaceCSS css = SarnTypographyFaceCSS::fromFaceName(record.style);
    // A record without a style name is labelled with its full name, while its CSS values still
    // come from the empty style.
    return {record.key, record.style.isEmpty() ? record.fullName : record.style, css.fontWeight,
            css.fontStyle, css.fontStretch};
}

std::optional<SarnTypographyFontRecord> recordWithKey(const SarnTypographyFontInventory &inventory,
                                                      const QString &key)
{
    // Searches the whole inventory, not one family, and takes the first record with the key.
    for (const SarnTypographyFontRecord &record : inventory.records) {
        if (record.key == key)
            return record;
    }
    return std::nullopt;
}

} // namespace

const QList<NativeOverlayOption> &nativeOverlayBlendOptions()
{
    static const QList<NativeOverlayOption> options{
        {u"normal"_s, u"Normal"_s},         {u"multiply"_s, u"Multiply"_s},
        {u"screen"_s, u"Screen"_s},         {u"overlay"_s, u"Overlay"_s},
        {u"darken"_s, u"Darken"_s},         {u"lighten"_s, u"Lighten"_s},
        {u"difference"_s, u"Difference"_s},
    };
    return options;
}

const QList<NativeOverlayOption> &nativeOverlayFitOptions()
{
    static const QList<NativeOverlayOption> options{
        {u"fill"_s, u"Fill"_s}, {u"cover"_s, u"Cover"_s},           {u"contain"_s, u"Contain"_s},
        {u"none"_s, u"None"_s}, {u"scale-down"_s, u"Scale Down"_s},
    };
    return options;
}

const QList<NativeOverlayOption> &nativeOverlayFontSourceOptions()
{
    // The stored word for "Basic" is "default", the same word fontFamilyChanges writes for any
    // source other than "local".
    static const QList<NativeOverlayOption> options{{u"default"_s, u"Basic"_s},
                                                    {u"local"_s, u"Local Fonts"_s}};
    return options;
}

const QList<NativeOverlayOption> &nativeOverlayTextCaseOptions()
{
    // These values exist for the menu only; textCaseChange turns the choice into the allCaps flag.
    static const QList<NativeOverlayOption> options{{u"normal"_s, u"Normal"_s},
                                                    {u"caps"_s, u"Caps"_s}};
    return options;
}

double opacitySliderValue(const NativeOverlaySelection &selection)
{
    return selection.opacity * 100;
}

QString opacityValueText(const NativeOverlaySelection &selection)
{
    // A stored 0.125 is 12.5 on the slider and reads "13%".
    return wholeNumberText(selection.opacity * 100) + u'%';
}

QJsonObject opacityChange(double sliderValue)
{
    // Clamping comes before the scaling, so a position of 130 writes 1 and a position of 35 writes
    // 0.35.
    return {{u"opacity"_s, clamped(sliderValue, 0, 100) / 100}};
}

double cornerRadiusSliderValue(const NativeOverlaySelection &selection)
{
    // The upper bound belongs to the selection, so a radius above it shows as the bound.
    return clamped(roundHalfAwayFromZero(selection.cornerRadius), 0,
                   selection.cornerRadiusSliderUpperBound);
}

QString cornerRadiusValueText(const NativeOverlaySelection &selection)
{
    // Built from the slider's value, not the stored radius, so the text and the slider agree when
    // the bound cuts the radius.
    return wholeNumberText(cornerRadiusSliderValue(selection)) + u" px"_s;
}

QJsonObject cornerRadiusChange(const NativeOverlaySelection &selection, double sliderValue)
{
    // Rounded and bounded like the displayed value: a position of 7.6 writes 8 if the bound allows
    // it.
    return {{u"cornerRadius"_s, clamped(roundHalfAwayFromZero(sliderValue), 0,
                                        selection.cornerRadiusSliderUpperBound)}};
}

double fontSizeSliderValue(const NativeOverlaySelection &selection)
{
    return selection.fontSize * 1000;
}

QString fontSizeValueText(const NativeOverlaySelection &selection)
{
    return wholeNumberText(fontSizeSliderValue(selection));
}

QJsonObject fontSizeChange(double sliderValue)
{
    // Position 42 writes 0.042; position 3 is raised to 6 first and writes 0.006.
    return {{u"fontSize"_s, clamped(sliderValue, 6, 500) / 1000}};
}

double lineHeightSliderValue(const NativeOverlaySelection &selection)
{
    // The floor of 0.001 prevents a division by zero for an empty font size. A line height of 0.06
    // at size 0.05 gives 120.
    return selection.lineHeight / std::max(selection.fontSize, 0.001) * 100;
}

QString lineHeightValueText(const NativeOverlaySelection &selection)
{
    return wholeNumberText(lineHeightSliderValue(selection)) + u'%';
}

QJsonObject lineHeightChange(const NativeOverlaySelection &selection, double sliderValue)
{
    // The inverse of the slider value: 120 percent at size 0.05 writes 0.06, so the selection must
    // carry the size the percentage refers to.
    return {{u"lineHeight"_s, clamped(sliderValue, 50, 300) / 100 * selection.fontSize}};
}

double trackingSliderValue(const NativeOverlaySelection &selection)
{
    return selection.tracking * 1000;
}

QString trackingValueText(const NativeOverlaySelection &selection)
{
    return wholeNumberText(trackingSliderValue(selection));
}

QJsonObject trackingChange(double sliderValue)
{
    // Writes between -0.08 and 0.2; negative values are valid and tighten the text.
    return {{u"tracking"_s, clamped(sliderValue, -80, 200) / 1000}};
}

QString textCaseValue(const NativeOverlaySelection &selection)
{
    return selection.allCaps ? u"caps"_s : u"normal"_s;
}

QJsonObject textCaseChange(const QString &value)
{
    // Any value other than "caps" turns capitals off.
    return {{u"allCaps"_s, value == u"caps"}};
}

QList<NativeOverlayOption> fontFamilyOptions(const NativeOverlaySelection &selection,
                                             const QString &fontSourceMode,
                                             const SarnTypographyFontInventory &inventory)
{
    // Any mode other than "local" offers the basic families.
    const QStringList &families =
        fontSourceMode == u"local" ? inventory.families : basicTypographyFamilies();
    QList<NativeOverlayOption> options;
    for (const QString &family : families)
        options.append({family, family});
    const QString own = selection.fontFamily.trimmed();
    const bool offered = std::any_of(options.begin(), options.end(), [&own](const auto &option) {
        return sameFontName(option.value, own);
    });
    // Keeps the current family selectable when it is not in the list, for instance a local font
    // viewed under the basic source. A blank family adds no entry.
    if (!own.isEmpty() && !offered)
        options.prepend({own, own});
    return options;
}

QJsonObject fontFamilyChanges(const NativeOverlaySelection &selection, const QString &family,
                              const QString &source, const QString &faceKey,
                              const SarnTypographyFontInventory &inventory,
                              SarnFontAxesLookup axesOf)
{
    // A blank family name falls back to Helvetica, and the record and face lookups below use that
    // name too.
    QString name = family.trimmed();
    if (name.isEmpty())
        name = u"Helvetica"_s;
    const QString fallback =
        selection.fallbackFamily.isEmpty() ? u"Arial, sans-serif"_s : selection.fallbackFamily;
    const bool local = source == u"local";

    QList<SarnTypographyFace> faces;
    // These defaults are what gets written when a local family has no records: plain CSS values,
    // no axes, and an empty face key and label.
    SarnTypographyFaceCSS css = SarnTypographyFaceCSS::fromFaceName(QString());
    QList<SarnTypographyAxis> axes;
    QString chosenKey;
    QString chosenLabel;
    if (local) {
        const QList<SarnTypographyFontRecord> records = recordsInFamily(inventory, name);
        for (const SarnTypographyFontRecord &record : records)
            faces.append(faceOfRecord(record));
        const auto record = chosenItem(
            records, faceKey, [](const auto &item) { return item.key; },
            [](const auto &item) { return item.style; });
        if (record) {
            css = SarnTypographyFaceCSS::fromFaceName(record->style);
            // Axes are looked up for the chosen record only, not for each face of the family.
            // axesOf is called without a test, so a caller passing "local" must supply a function.
            axes = axesOf(*record);
            chosenKey = record->key;
            chosenLabel = record->style;
        }
    } else {
        faces = SarnTypographyFace::builtInFaces(name);
        // The prefix is matched in any letter case and its six characters are cut, while the rest
        // keeps its case: "Basic:bold" becomes "bold".
        const QString key = faceKey.toLower().startsWith(u"basic:") ? faceKey.mid(6) : faceKey;
        const auto face = chosenItem(
            faces, key, [](const auto &item) { return item.key; },
            [](const auto &item) { return item.label; });
        if (face) {
            css = SarnTypographyFaceCSS::fromFace(face, face->label);
            chosenKey = face->key;
            chosenLabel = face->label;
        }
    }

    // All twelve keys are written even when empty, so that no face, axis or setting of the
    // previous family survives the merge. Basic fonts get no axes and the setting "normal".
    return {
        {u"fontFamily"_s, name},
        {u"fontSource"_s, local ? u"local"_s : u"default"_s},
        {u"fallbackFamily"_s, fallback},
        {u"familyStack"_s, cssFontFamilyStack(name, fallback)},
        {u"faceKey"_s, chosenKey},
        {u"faceLabel"_s, chosenLabel},
        {u"fontWeight"_s, css.fontWeight},
        {u"fontStyle"_s, css.fontStyle},
        {u"fontStretch"_s, css.fontStretch},
        {u"fontVariationSettings"_s,
         local ? SarnTypographyState::fontVariationSettings(axes) : u"normal"_s},
        {u"faces"_s, faceDictionaries(faces)},
        {u"axes"_s, axisDictionaries(axes)},
    };
}

QJsonObject fontFaceChanges(const NativeOverlaySelection &selection, const QString &faceKey,
                            const SarnTypographyFontInventory &inventory, SarnFontAxesLookup axesOf)
{
    std::optional<SarnTypographyFace> face;
    // The face is sought among those stored with the selection, which fontFamilyChanges wrote, not
    // in the inventory.
    for (const SarnTypographyFace &candidate : selection.faceList()) {
        if (candidate.key == faceKey) {
            face = candidate;
            break;
        }
    }
    SarnTypographyFaceCSS css;
    QList<SarnTypographyAxis> axes;
    // Under basic fonts the inventory is not consulted, so axes stays empty and the edit clears
    // the axes stored before.
    const auto record =
        selection.usesLocalFonts() ? recordWithKey(inventory, faceKey) : std::nullopt;
    if (record) {
        css = SarnTypographyFaceCSS::fromFaceName(record->style);
        axes = axesOf(*record);
    } else {
        css = face ? SarnTypographyFaceCSS::fromFace(face, face->label)
                   : SarnTypographyFaceCSS::fromFaceName(QString());
    }
    // Values the face carries itself win; css only fills in those it lacks. A key found in no
    // stored face is still written, and serves as the label too.
    return {
        {u"faceKey"_s, face ? face->key : faceKey},
        {u"faceLabel"_s, face ? face->label : faceKey},
        {u"fontWeight"_s, face && face->fontWeight ? *face->fontWeight : css.fontWeight},
        {u"fontStyle"_s, face && face->fontStyle ? *face->fontStyle : css.fontStyle},
        {u"fontStretch"_s, face && face->fontStretch ? *face->fontStretch : css.fontStretch},
        {u"fontVariationSettings"_s, SarnTypographyState::fontVariationSettings(axes)},
        {u"axes"_s, axisDictionaries(axes)},
    };
}

QJsonObject fontAxisChanges(const NativeOverlaySelection &selection, const QString &tag,
                            double value)
{
    QList<SarnTypographyAxis> axes = selection.axes;
    // No early exit: axes that share the tag must all take the value. If no axis has the tag, the
    // stored axes are written back with their values unchanged.
    for (SarnTypographyAxis &axis : axes) {
        if (axis.tag == tag)
            axis = axis.withValue(value);
    }
    // Of two axes with one tag, the first speaks for it.
    QMap<QString, double> values;
    // Runs after the edit, so the CSS values below follow the value the axis accepted, not the raw
    // one passed in. std::as_const keeps the loop from detaching the list.
    for (const SarnTypographyAxis &axis : std::as_const(axes)) {
        if (!values.contains(axis.tag))
            values.insert(axis.tag, axis.value);
    }
    // Starting from the selection's values leaves weight, stretch or style as it was when the font
    // has no axis for it.
    QString weight = selection.fontWeight;
    QString stretch = selection.fontStretch;
    QString style = selection.fontStyle;
    if (values.contains(u"wght"_s))
        weight = formatControlNumber(values.value(u"wght"_s));
    // CSS font-stretch takes a percentage, so a width of 75 is written as "75%".
    if (values.contains(u"wdth"_s))
        stretch = formatControlNumber(values.value(u"wdth"_s)) + u'%';
    // The ital axis takes precedence: when a font has both, slnt has no say in the style. From 0.5
    // upward the style is italic.
    if (values.contains(u"ital"_s)) {
        style = values.value(u"ital"_s) >= 0.5 ? u"italic"_s : u"normal"_s;
    } else if (values.contains(u"slnt"_s)) {
        const double slant = values.value(u"slnt"_s);
        style = std::abs(slant) > 0.001 ? u"oblique "_s + formatControlNumber(slant) + u"deg"_s
                                        : u"normal"_s;
    }
    return {
        {u"axes"_s, axisDictionaries(axes)},
        {u"fontVariationSettings"_s, SarnTypographyState::fontVariationSettings(axes)},
        {u"fontWeight"_s, weight},
        {u"fontStyle"_s, style},
        {u"fontStretch"_s, stretch},
    };
}

} // namespace sarn
