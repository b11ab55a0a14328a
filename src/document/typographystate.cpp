/*
 * Writes the typography state as JSON and derives new states from it. dictionary() is the common
 * base: persistedDictionary() removes the keys that hold only for this machine or session, and
 * rendererJSON() turns the whole into text. applyingVariationValue() works on a copy, changing an
 * axis together with the CSS texts that depend on it. variationValuesFrom() reads back the object
 * that dictionary() writes under "variationValues".
 */
#include "typographystate.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace

const SarnTypographyState &SarnTypographyState::defaultState()
{
    // Built once on first use and shared, so persistedState() takes its defaults from the
    // initialisers in the struct and does not repeat them.
    static const SarnTypographyState state;
    return state;
}

QMap<QString, double> SarnTypographyState::variationValuesFrom(const QJsonValue &value)
{
    QMap<QString, double> values;
    if (!value.isObject())
        return values;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // An unreadable entry is dropped on its own: {"wght": 650, "wdth": "x"} keeps just wght.
        if (const auto number = sarn::jsonDoubleValue(it.value()))
            values.insert(it.key(), *number);
    }
    return values;
}

QJsonObject SarnTypographyState::dictionary() const
{
    QJsonObject values;
    for (auto it = variationValues.constBegin(); it != variationValues.constEnd(); ++it) {
        if (std::isfinite(it.value()))
            values.insert(it.key(), it.value());
    }
    QJsonArray faceArray;
    for (const SarnTypographyFace &face : faces)
        faceArray.append(face.dictionary());
    QJsonArray axisArray;
    for (const SarnTypographyAxis &axis : axes)
        axisArray.append(axis.dictionary());

    return {
        {u"enabled"_s, enabled},
        {u"required"_s, required},
        {u"fontSelectable"_s, fontSelectable},
        {u"family"_s, family},
        {u"faceKey"_s, faceKey},
        {u"faceLabel"_s, faceLabel},
        {u"source"_s, source},
        {u"fallbackFamily"_s, fallbackFamily},
        {u"familyStack"_s, familyStack},
        {u"fontWeight"_s, fontWeight},
        {u"fontStyle"_s, fontStyle},
        {u"fontStretch"_s, fontStretch},
        {u"fontVariationSettings"_s, fontVariationSettingsText},
        {u"variationValues"_s, values},
        {u"faces"_s, faceArray},
        {u"axes"_s, axisArray},
        {u"hint"_s, hint},
        {u"sampleText"_s, sampleText},
        {u"targets"_s, textArray(targets)},
        {u"localFontsLoaded"_s, localFontsLoaded},
        {u"localFontsBusy"_s, localFontsBusy},
        {u"localFontsSupported"_s, localFontsSupported},
        {u"localFonts"_s, textArray(localFonts)},
        {u"localFontsCount"_s, localFontsCount},
        {u"axisError"_s, axisError},
    };
}

SarnTypographyState SarnTypographyState::persistedState() const
{
    const SarnTypographyState &defaults = defaultState();
    // Starting from a full copy means that a new field is persisted unless it is reset here. Such
    // a field also needs its key removed in persistedDictionary(), or the two forms no longer
    // agree.
    SarnTypographyState persisted = *this;
    persisted.localFontsLoaded = defaults.localFontsLoaded;
    persisted.localFontsBusy = defaults.localFontsBusy;
    persisted.localFontsSupported = defaults.localFontsSupported;
    persisted.localFonts = defaults.localFonts;
    persisted.localFontsCount = defaults.localFontsCount;
    persisted.axisError = defaults.axisError;
    return persisted;
}

QJsonObject SarnTypographyState::persistedDictionary() const
{
    QJsonObject object = dictionary();
    for (const QString &key : {u"localFontsLoaded"_s, u"localFontsBusy"_s, u"localFontsSupported"_s,
                               u"localFonts"_s, u"localFontsCount"_s, u"axisError"_s})
        object.remove(key);
    return object;
}

QString SarnTypographyState::rendererJSON() const
{
    // With the slashes escaped, "</b>" in a hint becomes "<\/b>", which a JSON reader takes as the
    // same text.
    if (const auto text = sarn::compactJsonText(dictionary()))
        return sarn::escapingSlashes(*text);
    return u"{}"_s;
}

QString SarnTypographyState::selectedFaceLabel() const
{
    // With duplicate keys the first face wins, as it does when the reader selects a face by key.
    for (const SarnTypographyFace &face : faces) {
        if (face.key == faceKey)
            return face.label;
    }
    return faceLabel;
}

SarnTypographyState SarnTypographyState::applyingVariationValue(const QString &tag,
                                                                double value) const
{
    SarnTypographyState next = *this;
    std::optional<double> applied;
    for (SarnTypographyAxis &axis : next.axes) {
        if (axis.tag != tag)
            continue;
        axis = axis.withValue(value);
        // Keeps what the first matching axis accepted, not what was asked for: on an axis that
        // ends at 900, a request for 1000 is recorded as 900. Further axes with the tag are still
        // set, each by its own constraint.
        if (!applied)
            applied = axis.value;
    }
    // Nothing has been changed yet, so an unknown tag leaves no stray entry in the variation
    // values.
    if (!applied)
        return next;

    const double v = *applied;
    next.variationValues.insert(tag, v);
    // Must come after the loop and use the axes of the copy; this state's own axes still hold the
    // old value.
    next.fontVariationSettingsText = fontVariationSettings(next.axes);
    const QString number = sarn::formatControlNumber(v);
    // These four tags also have an ordinary CSS property, which has to follow the axis; other tags
    // change only the variation settings. A wdth of 87.5 gives "87.50%", an ital of 0.5 counts as
    // italic, and a slnt within 0.001 of zero is written "normal" instead of a tiny oblique angle.
    if (tag == u"wght") {
        next.fontWeight = number;
    } else if (tag == u"wdth") {
        next.fontStretch = number + u'%';
    } else if (tag == u"ital") {
        next.fontStyle = v >= 0.5 ? u"italic"_s : u"normal"_s;
    } else if (tag == u"slnt") {
        next.fontStyle = std::abs(v) > 0.001 ? u"oblique "_s + number + u"deg"_s : u"normal"_s;
    }
    return next;
}

// Holds its own copy, so later changes to the state passed in do not reach the message.
SarnTypographyUpdate::SarnTypographyUpdate(const SarnTypographyState &typography)
    : state(typography)
{}

// The axes as a CSS font-variation-settings value.
QString SarnTypographyState::fontVariationSettings(const QList<SarnTypographyAxis> &axes)
{
    if (axes.isEmpty())
        return u"normal"_s;

    QStringList entries;
    entries.reserve(axes.size());
    for (const SarnTypographyAxis &axis : axes) {
        QString tag = axis.tag;
        // The tag is written between single quotes, and a quote inside it would end the CSS string
        // early. Only the text is changed; the axis keeps its tag.
        tag.remove(u'\'');
        // Whole values beyond 64 bits fall back to the two-decimal form, still a valid CSS number.
        entries.append(u"'"_s + tag + u"' "_s + sarn::formatControlNumber(axis.value));
    }
    return entries.join(u", "_s);
}
