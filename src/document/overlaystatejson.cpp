/*
 * Turns overlay data into the normalised texts and layer ids that an overlay state is built from.
 * Data arrives either as four JSON texts, which are parsed strictly and kept when they can be, or
 * as the values of an object, which are canonicalised and written anew. Both paths start from the
 * two base ids and add the ids of the lists they have just read, so the id set describes the same
 * layers as the texts. repairedLayerOrder then needs such a set to decide which ids of an order
 * may stay.
 */
#include "overlaystatejson.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "overlaylayers.h"
#include "overlaystate.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::overlaylists;

namespace sarn {

QString jsonText(const QJsonValue &value, const QString &fallback)
{
    // Null is itself a bare scalar, so it has to be answered before the writer below would turn it
    // into the fallback.
    if (value.isNull())
        return u"null"_s;
    // compactJsonText refuses bare scalars and non-finite numbers: the fallback applies.
    return compactJsonText(canonicalJson(value, NonFinite::Keep)).value_or(fallback);
}

} // namespace sarn

namespace {

// Literals rather than globals: the shared default may be built during static initialisation.
QString emptyOverlayList()
{
    return u"[]"_s;
}

QString nullOverlayText()
{
    return u"null"_s;
}

// The normal list text: the given text itself when it already is the written normal form, so
// that megabytes of unchanged media are neither written again nor held twice.
QString normalListText(const QString &given, const QJsonValue &parsed, const NormalizedList &list,
                       const QString &fallback)
{
    // Both tests are needed: items that needed no normalising can still come from a text with
    // other spacing or key order.
    if (!list.changed && isWrittenForm(given, parsed))
        return given;
    const QString written = sarn::jsonText(list.items, fallback);
    // Equal texts return the given one, so its buffer stays shared and the fresh copy is released.
    return written == given ? given : written;
}

} // namespace

SarnOverlayTexts sarn::normalOverlayTexts(const QString &postEffectsJSON,
                                          const QString &imageOverlaysJSON,
                                          const QString &textOverlaysJSON,
                                          const QString &sarnInstancesJSON)
{
    const QString &defaultInstances = SarnOverlayState::defaultSarnInstancesJSON();
    SarnOverlayTexts result;
    // Texts that do not parse strictly are never kept: rendererJSON inserts them verbatim.
    result.postEffectsJSON =
        parseJson(postEffectsJSON).isUndefined() ? nullOverlayText() : postEffectsJSON;
    // Text overlays are only checked for being parsable, never normalised, so the given text
    // survives with its own spacing and key order.
    const QJsonValue texts = parseJson(textOverlaysJSON);
    result.textOverlaysJSON = texts.isUndefined() ? emptyOverlayList() : textOverlaysJSON;

    const QJsonValue images = parseJson(imageOverlaysJSON);
    const auto imageObjects = objectList(images);
    const NormalizedList imageList =
        imageObjects ? normalizeImageOverlayArray(*imageObjects) : NormalizedList{};
    result.imageOverlaysJSON =
        imageObjects ? normalListText(imageOverlaysJSON, images, imageList, emptyOverlayList())
                     : emptyOverlayList();

    const QJsonValue instances = parseJson(sarnInstancesJSON);
    const auto instanceObjects = objectList(instances);
    // The normaliser takes the optional itself, so an unreadable list still yields items; with no
    // given text worth keeping, these are written out directly.
    const NormalizedList instanceList = normalizeSarnInstanceArray(instanceObjects);
    result.sarnInstancesJSON = instanceObjects ? normalListText(sarnInstancesJSON, instances,
                                                                instanceList, defaultInstances)
                                               : jsonText(instanceList.items, defaultInstances);

    result.layerIDs = baseLayerIDs();
    // Ids come from the normalised items, not the raw ones, so this has to follow the
    // normalisation above.
    addLayerIDs(result.layerIDs, imageList.items, u"dataUrl"_s, result.imageOverlaysJSON);
    if (const auto textObjects = objectList(texts))
        addLayerIDs(result.layerIDs, *textObjects, u"text"_s);
    addLayerIDs(result.layerIDs, instanceList.items, QString());
    return result;
}

SarnOverlayTexts sarn::overlayTextsFromObject(const QJsonObject &object)
{
    // Values from the renderer may hold numbers JSON cannot carry: they read as null, so one bad
    // value never costs a whole list.
    const auto read = [&object](const QString &key) {
        return canonicalJson(object.value(key), NonFinite::Null);
    };
    QJsonValue postEffects = read(u"postEffects"_s);
    // A missing key reads as undefined, which differs from JSON null; from here on both are
    // treated alike.
    if (postEffects.isUndefined())
        postEffects = QJsonValue(QJsonValue::Null);

    // toArray gives an empty array for a missing key or a value of another type, so neither is an
    // error.
    const QJsonArray images = read(u"imageOverlays"_s).toArray();
    const auto imageObjects = objectList(images);
    const QJsonArray imageItems =
        imageObjects ? normalizeImageOverlayArray(*imageObjects).items : QJsonArray();

    const QJsonArray texts = read(u"textOverlays"_s).toArray();

    // Not passed through toArray, unlike the two lists above: a missing list would otherwise look
    // the same as an empty one.
    const QJsonValue instances = read(u"sarnInstances"_s);

    SarnOverlayTexts result;
    // A bare scalar such as true ends as "null" here, through the fallback of jsonText.
    result.postEffectsJSON = jsonText(postEffects, nullOverlayText());
    result.imageOverlaysJSON = jsonText(imageItems, emptyOverlayList());
    // The array is written even when objectList refuses it below; it then adds no layer ids.
    result.textOverlaysJSON = jsonText(texts, emptyOverlayList());
    // The set must be filled with the other lists' ids before the instances are written, because
    // that call receives it too.
    result.layerIDs = baseLayerIDs();
    addLayerIDs(result.layerIDs, imageItems, u"dataUrl"_s, result.imageOverlaysJSON);
    if (const auto textObjects = objectList(texts))
        addLayerIDs(result.layerIDs, *textObjects, u"text"_s);
    // Written straight from the given items: a long list is written once, with no normal copy.
    result.sarnInstancesJSON = normalSarnInstancesText(
        objectList(instances), SarnOverlayState::defaultSarnInstancesJSON(), result.layerIDs);
    return result;
}

QStringList sarn::overlayLayerOrderFromObject(const QJsonObject &object)
{
    // Duplicates and ids of absent layers are kept here; repairedLayerOrder removes them.
    QStringList order;
    const QJsonArray orderValues = object.value(u"overlayLayerOrder").toArray();
    for (const QJsonValue &value : orderValues) {
        if (value.isString()) {
            const QString id = value.toString().trimmed();
            if (!id.isEmpty())
                order.append(id);
        } else if (value.isDouble() || value.isBool()) {
            // An id stored as the number 7 is kept as text, while null, arrays and objects are
            // skipped.
            order.append(numberObjectText(value));
        }
    }
    return order;
}

QSet<QString> sarn::baseLayerIDs()
{
    return {SarnOverlayState::postEffectsLayerID(), SarnOverlayState::sarnLayerID()};
}

// With "a" as the one known extra layer, the order ["a", "gone", "a"] first shrinks to ["a"], then
// becomes ["post-effects", "a"] and finally ["post-effects", "sarn-layer", "a"].
QStringList sarn::repairedLayerOrder(const QStringList &order, const QSet<QString> &knownIDs)
{
    const QString &postEffects = SarnOverlayState::postEffectsLayerID();
    const QString &sarnLayer = SarnOverlayState::sarnLayerID();
    QStringList repaired;
    QSet<QString> seen;
    for (const QString &given : order) {
        const QString id = given.trimmed();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        if (knownIDs.contains(id))
            repaired.append(id);
    }
    if (!repaired.contains(postEffects))
        repaired.prepend(postEffects);
    // Runs after the step above, which guarantees that "post-effects" is found; the insertion
    // point is therefore the place right after it.
    if (!repaired.contains(sarnLayer))
        repaired.insert(repaired.indexOf(postEffects) + 1, sarnLayer);
    // Compared with the untrimmed input, so an id with stray spaces counts as a change.
    return repaired == order ? order : repaired;
}
