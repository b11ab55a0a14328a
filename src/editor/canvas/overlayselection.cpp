/*
 * Reads one overlay's loosely typed JSON object into a selection that has a value for each
 * setting. Parsing settles the kind first, finds the object with that kind and id, then passes its
 * members through lenient readers, so a value of the wrong type ends in a default instead of an
 * error. The order of the reads matters where one value is derived from another: the family stack,
 * the faces and the line height use fields filled just before them. The face queries work on the
 * finished selection alone and do not go back to the JSON.
 */
#include "overlayselection.h"

#include <document/jsonvalues.h>
#include <document/numbertext.h>

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString nativeOverlayText(const QJsonValue &value)
{
    // Flags are turned away before the shared reader sees them, so a stored true cannot turn up as
    // a name or a font.
    if (value.isBool())
        return {};
    return jsonStringValue(value).value_or(QString());
}

double nativeOverlayNumber(const QJsonValue &value, double fallback)
{
    // A flag takes the fallback here, so true is not counted as 1 whatever the shared reader would
    // make of it.
    if (value.isBool())
        return fallback;
    return jsonDoubleValue(value).value_or(fallback);
}

bool nativeOverlayFlag(const QJsonValue &value)
{
    return flagValue(value);
}

std::optional<QJsonObject> nativeOverlayObject(const QString &id, const QString &kind,
                                               const SarnOverlayState &state)
{
    // The kind picks the list, so an image and a text with the same id stay apart. The stored id
    // goes through the text reader and the wanted one does not: a stored number 12 is found as
    // "12". An empty wanted id would match an object without a readable id, which is why parse
    // turns empty ids away first.
    QJsonArray items;
    if (kind == u"image")
        items = state.imageOverlayObjects();
    else if (kind == u"text")
        items = state.textOverlayObjects();
    else if (kind == u"sarn")
        items = state.sarnInstanceObjects();
    else
        return std::nullopt;
    for (const QJsonValue &item : std::as_const(items)) {
        if (item.isObject() && nativeOverlayText(item.toObject().value(u"id"_s)) == id)
            return item.toObject();
    }
    return std::nullopt;
}

} // namespace sarn

namespace {

// At most the upper end, then at least the lower one.
double clampedBetween(double value, double lower, double upper)
{
    return std::max(std::min(value, upper), lower);
}

QString textOr(const QJsonObject &object, const QString &key, const QString &fallback)
{
    // A missing key, a value of the wrong type and a blank text all read as empty, so all three
    // take the fallback.
    const QString text = sarn::nativeOverlayText(object.value(key));
    return text.isEmpty() ? fallback : text;
}

// Keeps an absent value apart from a stored one, so that selectedFaceKey can pass over faces
// without a weight.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QString text = sarn::nativeOverlayText(object.value(key));
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QList<SarnTypographyFace> storedFaces(const QJsonValue &value)
{
    // A value that is not an array reads as an empty one and gives no faces. A face without a
    // label shows its key instead.
    QList<SarnTypographyFace> faces;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QString key = sarn::nativeOverlayText(object.value(u"key"_s));
        // The prefix is matched in any case but cut from the text as stored: "Basic:700" becomes
        // "700".
        if (key.toLower().startsWith(u"basic:"))
            key = key.mid(6);
        // Tested after the cut, because a key made of the prefix alone is empty only now.
        if (key.isEmpty())
            continue;
        faces.append({key, textOr(object, u"label"_s, key), optionalText(object, u"fontWeight"_s),
                      optionalText(object, u"fontStyle"_s),
                      optionalText(object, u"fontStretch"_s)});
    }
    return faces;
}

QMap<QString, double> variationValues(const QJsonValue &value)
{
    // Tags are trimmed, so two stored keys can meet in one tag; the one iterated later then
    // replaces the earlier. Entries that are neither numbers nor numeric texts are left out.
    QMap<QString, double> values;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const QString tag = entry.key().trimmed();
        if (tag.isEmpty())
            continue;
        if (entry.value().isDouble()) {
            values.insert(tag, entry.value().toDouble());
        } else if (entry.value().isString()) {
            // Trimmed before parsing, so " 650 " counts as 650 here, although nativeOverlayNumber
            // would not accept it.
            if (const auto number = sarn::parseFiniteNumber(entry.value().toString().trimmed()))
                values.insert(tag, *number);
        }
    }
    return values;
}

QList<SarnTypographyAxis> storedAxes(const QJsonObject &object)
{
    // Read before the axes, since each axis is built from its own element together with these
    // values.
    const QMap<QString, double> values = variationValues(object.value(u"variationValues"_s));
    QJsonArray list;
    // An array under the first key wins even when it is empty; the second key is looked at only
    // when the first holds no array.
    if (object.value(u"axes"_s).isArray())
        list = object.value(u"axes"_s).toArray();
    else if (object.value(u"variableAxes"_s).isArray())
        list = object.value(u"variableAxes"_s).toArray();
    QList<SarnTypographyAxis> axes;
    for (const QJsonValue &element : std::as_const(list)) {
        if (const auto axis = SarnTypographyAxis::fromObject(element, values))
            axes.append(*axis);
    }
    return axes;
}

// Half the smaller side the overlay is drawn at, rounded up; 100 when that is not known.
double cornerRadiusUpperBound(const QJsonObject &object, const QString &kind,
                              const std::optional<SarnRenderSize> &renderSize)
{
    if (!renderSize)
        return 100;
    // At least one pixel a side, so a size of zero still gives an extent to work with.
    const double width = std::max(double(renderSize->width), 1.0);
    const double height = std::max(double(renderSize->height), 1.0);
    double extent = 0;
    if (kind == u"sarn") {
        // Zoom and scales are kept above zero, so that an instance scaled to nothing does not
        // bring the extent to 0. A negative scale counts by its magnitude.
        const double zoom =
            std::max(sarn::nativeOverlayNumber(object.value(u"zoomLevel"_s), 1), 0.0001);
        const double scaleX =
            std::max(std::abs(sarn::nativeOverlayNumber(object.value(u"scaleX"_s), 1)), 0.0001);
        const double scaleY =
            std::max(std::abs(sarn::nativeOverlayNumber(object.value(u"scaleY"_s), 1)), 0.0001);
        // In a render of 1920 by 1080, a zoom of 0.5 with scales of 1 gives sides of 960 and 540,
        // hence an extent of 270.
        extent = std::min(zoom * width * scaleX, zoom * height * scaleY) / 2;
    } else {
        // Both sides of an overlay are fractions of the render width.
        const double w = std::max(sarn::nativeOverlayNumber(object.value(u"width"_s), 0), 0.0);
        const double h = sarn::nativeOverlayNumber(object.value(u"height"_s), 0);
        // A side that is missing or not positive counts as the full render side. In a render of
        // 1920 by 1080, a width of 0.25 and a height of 0.1 give 480 and 192, hence an extent of
        // 96.
        extent = std::min(w > 0 ? w * width : width, h > 0 ? h * width : height) / 2;
    }
    // The negated comparison catches NaN as well as zero and negative extents.
    if (!(extent > 0) || !std::isfinite(extent))
        return 100;
    return clampedBetween(std::ceil(extent), 1, 10000);
}

QString resolvedKind(const QString &id, const std::optional<QString> &kind,
                     const SarnOverlayState &state)
{
    // A given kind is returned unchecked: when it does not fit the id, the lookup in parse finds
    // nothing and the other lists are not tried.
    if (kind && !kind->isEmpty())
        return *kind;
    if (sarn::nativeOverlayObject(id, u"image"_s, state))
        return u"image"_s;
    if (sarn::nativeOverlayObject(id, u"text"_s, state))
        return u"text"_s;
    // The default for an id found in neither list; whether such an instance exists is left to the
    // lookup in parse.
    return u"sarn"_s;
}

QString kindName(const QString &kind)
{
    if (kind == u"image")
        return u"Image"_s;
    if (kind == u"text")
        return u"Text"_s;
    return u"Sarn"_s;
}

} // namespace

std::optional<NativeOverlaySelection>
NativeOverlaySelection::parse(const SarnOverlayState &overlayState,
                              const std::optional<SarnRenderSize> &renderSize,
                              const std::optional<QString> &selectedOverlayID,
                              const std::optional<QString> &selectedOverlayKind)
{
    if (!selectedOverlayID || selectedOverlayID->isEmpty())
        return std::nullopt;
    const QString &id = *selectedOverlayID;
    const QString kind = resolvedKind(id, selectedOverlayKind, overlayState);
    const std::optional<QJsonObject> found = sarn::nativeOverlayObject(id, kind, overlayState);
    if (!found)
        return std::nullopt;
    const QJsonObject &object = *found;
    const auto number = [&object](const QString &key, double fallback) {
        return sarn::nativeOverlayNumber(object.value(key), fallback);
    };

    NativeOverlaySelection selection;
    selection.id = id;
    selection.kind = kind;
    selection.name = textOr(object, u"name"_s, kindName(kind));
    selection.opacity = clampedBetween(number(u"opacity"_s, 1), 0, 1);
    selection.cornerRadius = clampedBetween(number(u"cornerRadius"_s, 0), 0, 10000);
    // The radius above has its own limit of 10000 and is not cut to this bound, so a stored radius
    // can lie beyond the slider's end.
    selection.cornerRadiusSliderUpperBound = cornerRadiusUpperBound(object, kind, renderSize);
    selection.blendMode = textOr(object, u"blendMode"_s, u"normal"_s);
    selection.fitMode = textOr(object, u"fitMode"_s, u"fill"_s);
    selection.textColor = textOr(object, u"color"_s, u"#111111"_s);
    selection.fontFamily = textOr(object, u"fontFamily"_s, u"Helvetica"_s);
    // Only the exact word "local" switches to local fonts; unknown sources read as "default".
    selection.fontSource = sarn::nativeOverlayText(object.value(u"fontSource"_s)) == u"local"
                               ? u"local"_s
                               : u"default"_s;
    selection.fallbackFamily = textOr(object, u"fallbackFamily"_s, u"Arial, sans-serif"_s);
    // Needs the family and its fallback to be set already, as the default stack is built from
    // both.
    selection.familyStack =
        textOr(object, u"familyStack"_s,
               sarn::cssFontFamilyStack(selection.fontFamily, selection.fallbackFamily));
    selection.faceKey = sarn::nativeOverlayText(object.value(u"faceKey"_s));
    selection.faceLabel = sarn::nativeOverlayText(object.value(u"faceLabel"_s));
    selection.fontWeight = textOr(object, u"fontWeight"_s, u"700"_s);
    selection.fontStyle = textOr(object, u"fontStyle"_s, u"normal"_s);
    selection.fontStretch = textOr(object, u"fontStretch"_s, u"normal"_s);
    selection.fontVariationSettings = textOr(object, u"fontVariationSettings"_s, u"normal"_s);
    selection.faces = storedFaces(object.value(u"faces"_s));
    // Local fonts without stored faces keep an empty list, because the built-in faces belong to
    // the default source. This test depends on the font source read above.
    if (selection.faces.isEmpty() && !selection.usesLocalFonts())
        selection.faces = SarnTypographyFace::builtInFaces(selection.fontFamily);
    selection.axes = storedAxes(object);
    selection.fontSize = clampedBetween(number(u"fontSize"_s, 0.072), 0.006, 0.5);
    // The default follows the font size after clamping: a size of 0.1 gives 0.108, and the default
    // size of 0.072 gives 0.07776.
    selection.lineHeight =
        clampedBetween(number(u"lineHeight"_s, 1.08 * selection.fontSize), 0.006, 0.8);
    selection.tracking = clampedBetween(number(u"tracking"_s, 0), -0.08, 0.2);
    selection.allCaps = sarn::nativeOverlayFlag(object.value(u"allCaps"_s));
    const QString align = sarn::nativeOverlayText(object.value(u"textAlign"_s));
    selection.textAlign = align == u"center" || align == u"right" ? align : u"left"_s;
    return selection;
}

QList<SarnTypographyFace> NativeOverlaySelection::faceList() const
{
    // For the default source the stored faces are passed over, even when parse has kept some.
    return usesLocalFonts() ? faces : SarnTypographyFace::builtInFaces(fontFamily);
}

QString NativeOverlaySelection::selectedFaceKey() const
{
    const QList<SarnTypographyFace> list = faceList();
    // Leaving here keeps the first() at the end valid, which needs at least one face.
    if (list.isEmpty())
        return {};
    const QString key = faceKey.trimmed();
    const auto hasKey = [&list](const QString &wanted) {
        return std::any_of(list.begin(), list.end(), [&wanted](const SarnTypographyFace &face) {
            return face.key == wanted;
        });
    };
    if (hasKey(key))
        return key;
    for (const SarnTypographyFace &face : list) {
        // The weight is compared as text, so a stored "bold" does not match a face of weight
        // "700".
        if (face.fontWeight && *face.fontWeight == fontWeight)
            return face.key;
    }
    if (hasKey(u"400"_s))
        return u"400"_s;
    return list.first().key;
}
