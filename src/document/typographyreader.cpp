/*
 * Builds a complete typography state from two JSON sources: the "typographyUi" object of the
 * active version and the tool's "typography" capability in the embedded metadata. Most texts go
 * through firstText(), whose entries are listed by priority: stored value, then capability, then a
 * fixed default. The order of steps in parseTypography() matters: the family decides the default
 * source, both decide the faces, the chosen face supplies the CSS texts, and the variation values
 * must exist before the axes that take them. An absent source is read as an empty object, so
 * reading has no failure result.
 */
#include "typographyreader.h"

#include "jsonvalues.h"
#include "sessionmetadata.h"

#include <QJsonArray>

#include <cmath>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

// The object is held by reference, so an Entry must not outlive it; the ones here last only for
// the firstText() call they are written in.
struct Entry
{
    const QJsonObject &object;
    QString key;
};

// The text of the first entry that holds a text or a number; an empty text counts as held.
std::optional<QString> firstText(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries) {
        if (auto text = sarn::jsonStringValue(entry.object.value(entry.key)))
            return text;
    }
    return std::nullopt;
}

// The comparison is case-sensitive. The caller passes lower-cased code, so a marker written with a
// capital letter would never match.
bool containsAny(const QString &text, std::initializer_list<QStringView> markers)
{
    for (QStringView marker : markers) {
        if (text.contains(marker))
            return true;
    }
    return false;
}

// Face keys may be written "basic:700" by older tools; the prefix is matched in any case.
QString withoutBasicPrefix(const QString &key)
{
    // The prefix is six characters long and removed once: "Basic:700" gives "700", and "basic:"
    // alone gives an empty key.
    if (key.left(6).toLower() == u"basic:")
        return key.mid(6);
    return key;
}

// Texts as they are, numbers as their text; other elements are skipped.
QStringList textList(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &element : array) {
        if (auto text = sarn::jsonStringValue(element))
            texts.append(*text);
    }
    return texts;
}

// Anything but an array gives an empty list. Order and duplicate keys are kept as stored.
QList<SarnTypographyFace> listedFaces(const QJsonValue &value)
{
    QList<SarnTypographyFace> faces;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QString key =
            withoutBasicPrefix(sarn::jsonStringValue(object.value(u"key"_s)).value_or(QString()));
        // The key is what the state keeps as the user's choice, so an entry whose key is missing,
        // empty or just "basic:" is dropped.
        if (key.isEmpty())
            continue;
        // The label falls back to the key after its prefix is gone: "basic:700" without a label is
        // labelled "700".
        faces.append({key, sarn::jsonStringValue(object.value(u"label"_s)).value_or(key),
                      sarn::jsonStringValue(object.value(u"fontWeight"_s)),
                      sarn::jsonStringValue(object.value(u"fontStyle"_s)),
                      sarn::jsonStringValue(object.value(u"fontStretch"_s))});
    }
    return faces;
}

// Tries the exact key, then a label that suggests the plain face, then the first face. Only an
// empty list gives no face, so an outdated key still ends in a usable choice.
std::optional<SarnTypographyFace> selectedFace(const QList<SarnTypographyFace> &faces,
                                               const QString &requestedKey)
{
    if (faces.isEmpty())
        return std::nullopt;
    for (const SarnTypographyFace &face : faces) {
        if (face.key == requestedKey)
            return face;
    }
    // The faces are the outer loop, so their order beats the order of the words: with the labels
    // "Bold", "Book", "Regular" the result is "Book".
    for (const SarnTypographyFace &face : faces) {
        for (QStringView word : {u"regular", u"roman", u"book", u"normal"}) {
            if (face.label.contains(word, Qt::CaseInsensitive))
                return face;
        }
    }
    return faces.first();
}

// The fraction dropped; a count beyond 64 bits (only a crafted text can say so) is unreadable.
std::optional<qint64> wholeCount(std::optional<double> number)
{
    if (!number)
        return std::nullopt;
    const double whole = std::trunc(*number);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The upper bound is exclusive because 2^63 is one more than qint64 can hold, while -2^63
    // still fits. Written as a negation, the test also refuses NaN; converting any of these values
    // would be undefined behaviour. 12.9 passes as 12.
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace

namespace sarn {

SarnTypographyState parseTypography(const QJsonObject &activeVersion,
                                    const std::optional<QJsonObject> &embeddedMetadata)
{
    // The markers are matched ignoring case; the code is lower-cased once for all of them.
    const QString code =
        sarn::jsonStringValue(activeVersion.value(u"code"_s)).value_or(QString()).toLower();
    const QJsonObject c = SarnSessionMetadata::capabilityObject(u"typography"_s, embeddedMetadata)
                              .value_or(QJsonObject());
    const QJsonValue editorValue = activeVersion.value(u"typographyUi"_s);
    const QJsonObject u = editorValue.isObject() ? editorValue.toObject() : QJsonObject();

    const bool runtimeMarker =
        containsAny(code, {u"__sarn_typography_runtime", u"sarn_typography_state",
                           u"sarn_typography_request_local_fonts"});
    const bool textMarker =
        containsAny(code, {u"filltext(", u"stroketext(", u"ctx.font", u"font-family", u"fontfamily",
                           u"<text", u"<tspan", u"__sarn_text_runtime"});

    SarnTypographyState state;
    // The four signs are joined by "or", so code that draws text turns typography on even when the
    // capability says false: "ctx.fillText(" is matched as "filltext(".
    state.enabled = sarn::isTruthy(c.value(u"required"_s)) ||
                    sarn::isTruthy(c.value(u"enabled"_s)) || runtimeMarker || textMarker;
    state.required = state.enabled;
    // Only a missing key means selectable; a key that is present is judged by its value.
    state.fontSelectable =
        c.contains(u"fontSelectable"_s) ? sarn::isTruthy(c.value(u"fontSelectable"_s)) : true;

    state.fallbackFamily =
        firstText({{u, u"fallbackFamily"_s}, {c, u"fallbackFamily"_s}, {c, u"fallback"_s}})
            .value_or(u"serif"_s);
    // An empty family stored by the editor ends the search, so the tool's default family does not
    // come back in its place.
    state.family = firstText({{u, u"family"_s}, {c, u"defaultFamily"_s}, {c, u"fontFamily"_s}})
                       .value_or(QString());
    state.source = firstText({{u, u"source"_s}})
                       .value_or(state.family.isEmpty() ? u"fallback"_s : u"default"_s);

    // Gets the same prefix removal as the listed keys; otherwise a stored "basic:700" would not
    // match the face "700".
    const QString requestedKey =
        withoutBasicPrefix(firstText({{u, u"faceKey"_s}}).value_or(QString()));
    state.faces = listedFaces(u.value(u"faces"_s));
    // Built-in faces stand in only when no usable face was stored. With the source "local" the
    // list stays empty, and the requested key and stored label are kept below.
    if (state.faces.isEmpty() && state.source != u"local")
        state.faces = SarnTypographyFace::builtInFaces(state.family);

    const std::optional<SarnTypographyFace> face = selectedFace(state.faces, requestedKey);
    const std::optional<QString> storedLabel = firstText({{u, u"faceLabel"_s}});
    // When the request matches no face, the key of the face picked instead is kept, so the key
    // names a listed face whenever there is one.
    state.faceKey = face ? face->key : requestedKey;
    // A stored label wins here; selectedFaceLabel() shows the face's own label by key.
    state.faceLabel = storedLabel.value_or(face ? face->label : QString());
    // The face's own label is passed rather than state.faceLabel, which may hold a stored label
    // that differs from it.
    const SarnTypographyFaceCSS css =
        SarnTypographyFaceCSS::fromFace(face, face ? face->label : storedLabel.value_or(QString()));

    state.variationValues = SarnTypographyState::variationValuesFrom(u.value(u"variationValues"_s));
    QJsonValue axisValues = u.value(u"axes"_s);
    // An empty "axes" array still counts as an array and hides "variableAxes".
    if (!axisValues.isArray())
        axisValues = u.value(u"variableAxes"_s);
    const QJsonArray axisArray = axisValues.toArray();
    for (const QJsonValue &element : axisArray) {
        if (auto axis = SarnTypographyAxis::fromObject(element, state.variationValues))
            state.axes.append(*axis);
    }

    const QJsonValue localFonts = u.value(u"localFonts"_s);
    if (localFonts.isArray())
        state.localFonts = textList(localFonts.toArray());

    const QString sample =
        firstText({{u, u"sampleText"_s}, {c, u"sampleText"_s}}).value_or(QString());
    // Unlike the family, an empty sample is replaced. An empty one stored by the editor still
    // hides the capability's, and the default sentence is used.
    state.sampleText = sample.isEmpty() ? SarnTypographyState::defaultSampleText() : sample;

    // An empty list of the editor's own wins over the tool's targets.
    if (const QJsonValue targets = u.value(u"targets"_s); targets.isArray())
        state.targets = textList(targets.toArray());
    else if (const QJsonValue declared = c.value(u"targets"_s); declared.isArray())
        state.targets = textList(declared.toArray());

    state.familyStack = firstText({{u, u"familyStack"_s}})
                            .value_or(sarn::cssFontFamilyStack(state.family, state.fallbackFamily));
    // Stored texts win over those of the face, so a weight of "650" set through an axis survives
    // even when the chosen face stands for "400".
    state.fontWeight = firstText({{u, u"fontWeight"_s}}).value_or(css.fontWeight);
    state.fontStyle = firstText({{u, u"fontStyle"_s}}).value_or(css.fontStyle);
    state.fontStretch = firstText({{u, u"fontStretch"_s}}).value_or(css.fontStretch);
    // Taken as stored, not recomputed from the axes.
    state.fontVariationSettingsText =
        firstText({{u, u"fontVariationSettings"_s}}).value_or(u"normal"_s);
    state.hint = firstText({{u, u"hint"_s}, {c, u"hint"_s}}).value_or(QString());

    state.localFontsLoaded = sarn::isTruthy(u.value(u"localFontsLoaded"_s));
    state.localFontsBusy = sarn::isTruthy(u.value(u"localFontsBusy"_s));
    // persistedDictionary() leaves this key out, so a version stored through it is read as
    // supported, like the default of the struct.
    state.localFontsSupported = u.contains(u"localFontsSupported"_s)
                                    ? sarn::isTruthy(u.value(u"localFontsSupported"_s))
                                    : true;
    // Without a readable count the number of listed names is used. A stored count is not compared
    // with the list.
    state.localFontsCount = wholeCount(sarn::jsonDoubleValue(u.value(u"localFontsCount"_s)))
                                .value_or(state.localFonts.size());
    state.axisError =
        firstText({{u, u"axisError"_s}, {u, u"variableAxesError"_s}}).value_or(QString());
    return state;
}

} // namespace sarn
