// The helpers of the overlay state's edits (overlayedits.h).
#include "overlayedits.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "overlaylayers.h"
#include "overlaystate.h"
#include "posteffects.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::overlaylists;

namespace sarn::overlayedits {

// A missing key or a value that is not an object gives an empty object, so the setters below can
// build an entry from nothing.
QJsonObject effectEntry(const QJsonObject &effects, const QString &key)
{
    return effects.value(key).toObject();
}

// Entries that are not objects are skipped, and the flag is read leniently, so an "enabled" of
// "yes" or 1 counts too.
int enabledEffectCount(const QJsonObject &effects)
{
    return static_cast<int>(std::count_if(effects.begin(), effects.end(), [](const auto &entry) {
        return entry.isObject() && sarn::isTruthy(entry.toObject().value(u"enabled"));
    }));
}

// Rounds and raises to at least 1, so 2.5 gives 3 and -4 gives 1. There is no upper limit here,
// and the default is returned as passed when the variant is missing, not finite or too large for
// 64 bits.
qint64 effectVariant(const QJsonObject &entry, qint64 defaultValue)
{
    const auto variant = finiteNumber(entry.value(u"variant"));
    const auto rounded = variant ? sarn::roundedInt64(*variant) : std::nullopt;
    return rounded ? std::max<qint64>(*rounded, 1) : defaultValue;
}

void fillVariant(QJsonObject &entry, const std::optional<int> &variantCount)
{
    if (!variantCount || *variantCount < 1)
        return;
    // A stored variant that is not a finite number reads as missing.
    const double variant = finiteNumber(entry.value(u"variant")).value_or(1.0);
    // The variant is written even when it was missing: with four variants, none stored gives 1 and
    // a stored 7 gives 4.
    entry.insert(u"variant"_s, sarn::roundedClampedInt64(variant, 1, *variantCount));
}

void fillColor(QJsonObject &entry, const std::optional<QString> &colorDefault)
{
    // Only a missing key is filled; a stored color stays, whatever it holds.
    if (colorDefault && !entry.contains(u"color"))
        entry.insert(u"color"_s, *colorDefault);
}

// 1 for NaN and from 1 up, 0 below 0.
QJsonObject effectEntrySettingValue(const QJsonObject &effects,
                                    const SarnPostEffectDefinition &definition, double value)
{
    // Works on a copy of the stored entry, so its other members are carried over and the effects
    // passed in stay as they are.
    QJsonObject entry = effectEntry(effects, definition.key);
    // NaN needs its own case: std::min would hand it back and the comparison with the minimum
    // would be false, so it would reach the entry.
    double clamped = std::isnan(value) ? definition.max : std::min(value, definition.max);
    if (clamped < definition.min)
        clamped = definition.min;
    entry.insert(u"value"_s, canonicalNumber(clamped));
    // Setting a value also decides the switch: an effect at its default, within a small tolerance,
    // is turned off, and any other value turns it on.
    entry.insert(u"enabled"_s, std::abs(clamped - definition.defaultValue) > 0.000001);
    fillVariant(entry, definition.variantCount);
    fillColor(entry, definition.colorDefault);
    return entry;
}

QJsonObject effectEntrySettingEnabled(const QJsonObject &effects,
                                      const SarnPostEffectDefinition &definition, bool enabled)
{
    QJsonObject entry = effectEntry(effects, definition.key);
    entry.insert(u"enabled"_s, enabled);
    // A toggle has no value besides its state, so both members get the flag. Other kinds keep a
    // finite stored value, so switching off and on again does not lose the setting.
    if (definition.kind == SarnPostEffectDefinition::ControlKind::Toggle)
        entry.insert(u"value"_s, enabled);
    else if (!finiteNumber(entry.value(u"value")))
        entry.insert(u"value"_s, canonicalNumber(definition.defaultValue));
    fillVariant(entry, definition.variantCount);
    fillColor(entry, definition.colorDefault);
    return entry;
}

// NaN is tested explicitly because it fails both comparisons and would otherwise be returned
// unchanged.
double clampedUnit(double value)
{
    if (std::isnan(value) || value >= 1)
        return 1;
    return value < 0 ? 0 : value;
}

// Natural media sizes that are negative or not finite count as unknown.
double knownSize(double size)
{
    return std::isfinite(size) && size > 0 ? size : 0.0;
}

// Derives the height from the item's default width of 0.36 and the media's shape: 1920 by 1080 has
// a ratio of about 1.78 and gives 0.2025. Very wide media stop at 0.08, very tall ones at 0.72,
// and an unknown size gives 0.36.
double newImageOverlayHeight(double width, double height)
{
    if (width <= 0 || height <= 0)
        return 0.36;
    const double ratio = width / std::max(height, 1.0);
    if (ratio < 0.001)
        return 0.72;
    return std::clamp(0.36 / ratio, 0.08, 0.72);
}

// Pads to at least two digits: 3 gives "03", while 100 stays whole.
QString overlayNumber(qsizetype n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Properties that decide which layers are present; other edits leave the layer order alone.
QJsonObject newImageOverlayItem(const QString &id, qsizetype n, const QString &mime,
                                const QString &mediaType, double naturalWidth, double naturalHeight,
                                const QString &dataUrl)
{
    // Any media type other than "video" is stored as an image.
    const bool isVideo = mediaType == u"video";
    const double width = knownSize(naturalWidth);
    const double height = knownSize(naturalHeight);
    QJsonObject item = sarn::parseJson(QByteArray(R"({
        "locked":false,"opacity":1,"blendMode":"normal","fitMode":"fill","cornerRadius":0,
        "x":0.5,"y":0.5,"width":0.36,"rotation":0})"))
                           .toObject();
    item.insert(u"id"_s, id);
    item.insert(u"name"_s,
                QString((isVideo ? u"Video"_s : u"Image"_s) + u" Overlay " + overlayNumber(n)));
    item.insert(u"mediaType"_s, isVideo ? u"video"_s : u"image"_s);
    item.insert(u"mime"_s, mime);
    item.insert(u"dataUrl"_s, dataUrl);
    // Uses the cleaned sizes, where 0 means unknown, so a NaN or negative input cannot reach the
    // height.
    item.insert(u"height"_s, canonicalNumber(newImageOverlayHeight(width, height)));
    item.insert(u"naturalWidth"_s, canonicalNumber(width));
    item.insert(u"naturalHeight"_s, canonicalNumber(height));
    return item;
}

QJsonObject newTextOverlayItem(const QString &id, qsizetype n)
{
    // Fixed defaults come from the literal; only the id, the name and the list of faces are filled
    // in afterwards.
    QJsonObject item = sarn::parseJson(QByteArray(R"({
        "text":"Type something","locked":false,"opacity":1,"blendMode":"normal","x":0.5,
        "y":0.5,"width":0.5,"height":0.18,"rotation":0,"fontFamily":"Helvetica",
        "fontSource":"default","fallbackFamily":"Arial, sans-serif",
        "familyStack":"Helvetica, Arial, sans-serif","faceKey":"700","faceLabel":"Bold",
        "fontWeight":"700","fontStyle":"normal","fontStretch":"normal",
        "fontVariationSettings":"normal","axes":[],"fontSize":0.072,"lineHeight":0.07776,
        "tracking":0,"allCaps":false,"textAlign":"left","color":"#111111"})"))
                           .toObject();
    item.insert(u"id"_s, id);
    item.insert(u"name"_s, QString(u"Text Overlay "_s + overlayNumber(n)));
    item.insert(u"faces"_s, SarnOverlayState::defaultTextOverlayFaces());
    return item;
}

// Looks at the keys alone, so a property equal to the stored one counts as well.
bool touchesLayerIdentity(const QJsonObject &properties)
{
    return properties.contains(u"id") || properties.contains(u"original") ||
           properties.contains(u"dataUrl") || properties.contains(u"text");
}

// Whether a list in written form can hold an item of that layer id, read from the text without
// parsing megabytes of media: only the values of "id" members are looked at (quotes never occur
// in encoded media). Ids that other spellings could stand for (numbers, escapes) always may.
bool mayHoldLayerID(const QString &writtenList, const QString &id)
{
    const bool plain = std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
    });
    // An id such as "7" may be stored as the number 7, without the quotes the search below relies
    // on.
    if (!plain || sarn::parseFiniteNumber(id))
        return true;
    const QStringView text(writtenList);
    const QStringView key = u"\"id\":";
    for (qsizetype at = text.indexOf(u'"'); at >= 0; at = text.indexOf(u'"', at + 1)) {
        if (!text.sliced(at).startsWith(key))
            continue;
        const qsizetype open = at + key.size();
        if (open >= text.size() || text[open] != u'"')
            continue;
        const qsizetype close = text.indexOf(u'"', open + 1);
        if (close < 0)
            return true;
        const QStringView value = text.sliced(open + 1, close - open - 1);
        // A backslash means an escape, which is not decoded here. This also covers an escaped
        // quote, where the value was cut short just after its backslash.
        if (value.contains(u'\\') || value.trimmed() == id)
            return true;
        // Continues after the closing quote, so that it is not taken for the start of a key.
        at = close;
    }
    return false;
}

// Writes properties over every object of the list whose layer id is id; other elements stay.
QJsonArray itemsWithoutLayer(const QJsonArray &items, const QString &id, bool *removed)
{
    QJsonArray kept;
    for (const QJsonValue &element : items) {
        if (element.isObject() && sarn::overlayLayerID(element) == id)
            *removed = true;
        else
            kept.append(element);
    }
    return kept;
}

// Reads from the list passed in and replaces in the copy, so indexes stay aligned. Every item with
// the id is updated, and a null property is stored as null, not taken as a removal.
ListUpdate updatedItems(const QJsonArray &items, const QString &id, const QJsonObject &properties,
                        bool isInstanceList)
{
    ListUpdate update{items};
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QJsonValue element = items.at(index);
        if (!element.isObject() || sarn::overlayLayerID(element) != id)
            continue;
        QJsonObject item = element.toObject();
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            item.insert(it.key(), it.value());
        // Comes after the properties so that they cannot change the id or the original flag of an
        // instance; in other lists they can replace the id.
        if (isInstanceList) {
            item.insert(u"id"_s, id);
            item.insert(u"original"_s, id == SarnOverlayState::sarnLayerID());
        }
        // Properties equal to the stored ones leave the item alone and do not mark the list as
        // changed.
        if (item != element.toObject()) {
            update.items.replace(index, item);
            update.changed = true;
        }
    }
    return update;
}

} // namespace sarn::overlayedits
