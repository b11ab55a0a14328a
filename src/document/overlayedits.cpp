// Every edit that makes a changed copy of an overlay state.
#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "overlaylayers.h"
#include "overlaystate.h"
#include "posteffects.h"
#include "recordidentifier.h"
#include "typographyface.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::overlaylists;

namespace {

QJsonObject effectEntry(const QJsonObject &effects, const QString &key)
{
    return effects.value(key).toObject();
}

void fillVariant(QJsonObject &entry, const std::optional<int> &variantCount)
{
    if (!variantCount || *variantCount < 1)
        return;
    // A stored variant that is not a finite number reads as missing.
    const double variant = finiteNumber(entry.value(u"variant")).value_or(1.0);
    entry.insert(u"variant"_s, sarn::roundedClampedInt64(variant, 1, *variantCount));
}

void fillColor(QJsonObject &entry, const std::optional<QString> &colorDefault)
{
    if (colorDefault && !entry.contains(u"color"))
        entry.insert(u"color"_s, *colorDefault);
}

// 1 for NaN and from 1 up, 0 below 0.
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

double newImageOverlayHeight(double width, double height)
{
    if (width <= 0 || height <= 0)
        return 0.36;
    const double ratio = width / std::max(height, 1.0);
    if (ratio < 0.001)
        return 0.72;
    return std::clamp(0.36 / ratio, 0.08, 0.72);
}

QString overlayNumber(qsizetype n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Properties that decide which layers are present; other edits leave the layer order alone.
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
        if (value.contains(u'\\') || value.trimmed() == id)
            return true;
        at = close;
    }
    return false;
}

struct ListUpdate
{
    QJsonArray items;
    bool changed = false; // an item of the id took a new value
};

// Writes properties over every object of the list whose layer id is id; other elements stay.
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
        if (isInstanceList) {
            item.insert(u"id"_s, id);
            item.insert(u"original"_s, id == SarnOverlayState::sarnLayerID());
        }
        if (item != element.toObject()) {
            update.items.replace(index, item);
            update.changed = true;
        }
    }
    return update;
}

} // namespace

SarnOverlayState SarnOverlayState::withPostEffects(const QJsonObject &effects) const
{
    // Unwritable entries leave the state as it was rather than dropping every effect.
    const auto text = sarn::compactJsonText(canonicalJson(effects, NonFinite::Keep));
    if (!text || *text == m_postEffectsJSON)
        return *this;
    SarnOverlayState result = *this;
    result.m_postEffectsJSON = *text;
    return result;
}

SarnOverlayState SarnOverlayState::settingPostEffect(const SarnPostEffectDefinition &definition,
                                                     double value) const
{
    QJsonObject effects = postEffectObjects();
    QJsonObject entry = effectEntry(effects, definition.key);
    double clamped = std::isnan(value) ? definition.max : std::min(value, definition.max);
    if (clamped < definition.min)
        clamped = definition.min;
    entry.insert(u"value"_s, canonicalNumber(clamped));
    entry.insert(u"enabled"_s, std::abs(clamped - definition.defaultValue) > 0.000001);
    fillVariant(entry, definition.variantCount);
    fillColor(entry, definition.colorDefault);
    effects.insert(definition.key, entry);
    return withPostEffects(effects);
}

SarnOverlayState
SarnOverlayState::settingPostEffectEnabled(const SarnPostEffectDefinition &definition,
                                           bool enabled) const
{
    QJsonObject effects = postEffectObjects();
    QJsonObject entry = effectEntry(effects, definition.key);
    entry.insert(u"enabled"_s, enabled);
    if (definition.kind == SarnPostEffectDefinition::ControlKind::Toggle)
        entry.insert(u"value"_s, enabled);
    else if (!finiteNumber(entry.value(u"value")))
        entry.insert(u"value"_s, canonicalNumber(definition.defaultValue));
    fillVariant(entry, definition.variantCount);
    fillColor(entry, definition.colorDefault);
    effects.insert(definition.key, entry);
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::settingPostEffectValue(const QString &key, bool value) const
{
    QJsonObject effects = postEffectObjects();
    QJsonObject entry = effectEntry(effects, key);
    entry.insert(u"enabled"_s, value);
    entry.insert(u"value"_s, value);
    effects.insert(key, entry);
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::settingPostEffectVariant(const QString &key, qint64 variant,
                                                            qint64 variantCount) const
{
    QJsonObject effects = postEffectObjects();
    QJsonObject entry = effectEntry(effects, key);
    entry.insert(u"variant"_s, std::max<qint64>(std::min(variant, variantCount), 1));
    effects.insert(key, entry);
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::settingPostEffectColor(const QString &key, const QString &color,
                                                          const QString &fallback) const
{
    QJsonObject effects = postEffectObjects();
    QJsonObject entry = effectEntry(effects, key);
    const QString trimmed = color.trimmed();
    entry.insert(u"color"_s, trimmed.isEmpty() ? fallback : trimmed);
    effects.insert(key, entry);
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::disablingAllPostEffects() const
{
    QJsonObject effects = postEffectObjects();
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QJsonObject entry = it.value().toObject();
        entry.insert(u"enabled"_s, false);
        it.value() = entry;
    }
    // An empty object is still written: "null" becomes "{}".
    const auto text = sarn::compactJsonText(canonicalJson(effects, NonFinite::Keep));
    if (!text || *text == m_postEffectsJSON)
        return *this;
    SarnOverlayState result = *this;
    result.m_postEffectsJSON = *text;
    return result;
}

SarnOverlayState SarnOverlayState::settingStageBackground(std::optional<bool> transparent,
                                                          const std::optional<QString> &color,
                                                          std::optional<double> opacity) const
{
    const SarnStageBackgroundState &current = m_stageBackground;
    bool isTransparent = current.transparent;
    double newOpacity = 0;
    if (transparent == true) {
        isTransparent = true;
        newOpacity = clampedUnit(opacity.value_or(current.opacity));
    } else if (transparent == false) {
        isTransparent = false;
        const bool partial = current.opacity > 0 && current.opacity < 1;
        newOpacity = opacity ? clampedUnit(*opacity) : partial ? current.opacity : 1.0;
    } else {
        newOpacity = clampedUnit(opacity.value_or(current.opacity));
        if (opacity)
            isTransparent = newOpacity <= 0;
    }
    const SarnStageBackgroundState background(isTransparent, color.value_or(current.color),
                                              newOpacity,
                                              SarnStageBackgroundState::backgroundLayerSource());
    if (background == current)
        return *this;
    // Lists and order are untouched, so they stay in normal form.
    SarnOverlayState result = *this;
    result.m_stageBackground = background;
    return result;
}

SarnOverlayState SarnOverlayState::updatingSarnInstance(const QString &id,
                                                        const QJsonObject &properties) const
{
    const QString layerID = id.trimmed();
    if (layerID.isEmpty())
        return *this;
    // A property that cannot be written would fail the whole list: refuse the edit instead.
    const QJsonObject written = canonicalJson(properties, NonFinite::Keep).toObject();
    if (!sarn::isWritableJson(written))
        return *this;

    // Skips parsing megabytes of media when the id cannot be in the image list.
    const ListUpdate images = mayHoldLayerID(m_imageOverlaysJSON, layerID)
                                  ? updatedItems(imageOverlayObjects(), layerID, written, false)
                                  : ListUpdate{};
    const QJsonValue textValue = sarn::parseJson(m_textOverlaysJSON);
    const ListUpdate texts = updatedItems(textValue.toArray(), layerID, written, false);
    const ListUpdate instances = updatedItems(sarnInstanceObjects(), layerID, written, true);
    if (!images.changed && !texts.changed && !instances.changed)
        return *this;

    // Only a list that changed is written again; the others keep their text (and any elements
    // the native side does not read).
    SarnOverlayState result = *this;
    if (images.changed) {
        const NormalizedList list = normalizeImageOverlayArray(images.items);
        result.m_imageOverlaysJSON = sarn::jsonText(list.items, m_imageOverlaysJSON);
    }
    if (texts.changed)
        result.m_textOverlaysJSON = sarn::jsonText(texts.items, m_textOverlaysJSON);
    if (instances.changed) {
        const NormalizedList list = normalizeSarnInstanceArray(objectList(instances.items));
        result.m_sarnInstancesJSON = sarn::jsonText(list.items, m_sarnInstancesJSON);
    }
    if (!touchesLayerIdentity(written))
        return result;
    return assembled(result.m_stageBackground, result.m_postEffectsJSON, result.m_imageOverlaysJSON,
                     result.m_textOverlaysJSON, result.m_sarnInstancesJSON,
                     result.m_overlayLayerOrder, result.knownLayerIDs());
}

SarnOverlayState SarnOverlayState::settingSarnInstanceLocked(const QString &id, bool locked) const
{
    const QString layerID = id.trimmed();
    if (layerID.isEmpty() || layerID == SarnStageBackgroundState::backgroundLayerSource())
        return *this;
    return updatingSarnInstance(layerID, QJsonObject{{u"locked"_s, locked}});
}

SarnOverlayState SarnOverlayState::resettingSarnInstanceTransform(const QString &id) const
{
    return updatingSarnInstance(id, QJsonObject{
                                        {u"zoomLevel"_s, 1},
                                        {u"scaleX"_s, 1},
                                        {u"scaleY"_s, 1},
                                        {u"panX"_s, 0},
                                        {u"panY"_s, 0},
                                        {u"rotation"_s, 0},
                                    });
}

SarnOverlayState SarnOverlayState::reorderingLayers(const QStringList &ids) const
{
    QStringList order;
    for (const QString &given : ids) {
        const QString id = given.trimmed();
        if (!id.isEmpty() && !order.contains(id))
            order.append(id);
    }
    // Without it, "post-effects" ends up last.
    if (!order.contains(postEffectsLayerID()))
        order.append(postEffectsLayerID());

    // Every id of the current order is a present layer; only others need the lists read.
    const QSet<QString> current(m_overlayLayerOrder.cbegin(), m_overlayLayerOrder.cend());
    const bool allCurrent = std::all_of(order.cbegin(), order.cend(),
                                        [&](const QString &i) { return current.contains(i); });
    return assembled(m_stageBackground, m_postEffectsJSON, m_imageOverlaysJSON, m_textOverlaysJSON,
                     m_sarnInstancesJSON, order, allCurrent ? current : knownLayerIDs());
}

QStringList SarnOverlayState::layerOrderAppending(const QString &id) const
{
    QStringList order = m_overlayLayerOrder;
    if (!order.contains(postEffectsLayerID()))
        order.prepend(postEffectsLayerID());
    if (!order.contains(sarnLayerID()))
        order.insert(order.indexOf(postEffectsLayerID()) + 1, sarnLayerID());
    order.append(id);
    return order;
}

SarnOverlayState SarnOverlayState::addingImageOverlay(const QString &mime, const QString &mediaType,
                                                      double naturalWidth, double naturalHeight,
                                                      const QString &dataUrl) const
{
    const qsizetype n = imageOverlayObjects().size() + 1;
    const bool isVideo = mediaType == u"video";
    const double width = knownSize(naturalWidth);
    const double height = knownSize(naturalHeight);
    const QString id =
        u"image-overlay-"_s + sarn::recordIdentifierText(sarn::newRecordIdentifier());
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
    item.insert(u"height"_s, canonicalNumber(newImageOverlayHeight(width, height)));
    item.insert(u"naturalWidth"_s, canonicalNumber(width));
    item.insert(u"naturalHeight"_s, canonicalNumber(height));
    // The list text is the written form of its items, and a compact array is its items joined
    // by commas: append the new item without writing the others (megabytes of media) again.
    const QString itemText = sarn::jsonText(QJsonArray{item}, QString());
    if (itemText.isEmpty())
        return *this;
    SarnOverlayState result = *this;
    result.m_imageOverlaysJSON =
        n == 1 ? itemText : m_imageOverlaysJSON.chopped(1) + u',' + QStringView(itemText).sliced(1);
    // The list gained one item and lost none: the current order stays valid.
    if (sarn::nonEmptyText(dataUrl))
        result.m_overlayLayerOrder = layerOrderAppending(id);
    return result;
}

SarnOverlayState SarnOverlayState::addingTextOverlay() const
{
    const QJsonValue parsed = sarn::parseJson(m_textOverlaysJSON);
    QJsonArray items = parsed.toArray();
    const qsizetype n = items.size() + 1;
    const QString id = u"text-overlay-"_s + sarn::recordIdentifierText(sarn::newRecordIdentifier());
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
    item.insert(u"faces"_s, defaultTextOverlayFaces());
    items.append(item);
    SarnOverlayState result = *this;
    result.m_textOverlaysJSON = sarn::jsonText(items, u"[]"_s);
    // The new item counts as present only while the list reads as a list of objects.
    if (objectList(items))
        result.m_overlayLayerOrder = layerOrderAppending(id);
    return result;
}

const QJsonArray &SarnOverlayState::defaultTextOverlayFaces()
{
    static const QJsonArray faces = [] {
        QJsonArray list;
        for (const SarnTypographyFace &face : SarnTypographyFace::standardWeightFaces())
            list.append(face.dictionary());
        return list;
    }();
    return faces;
}
