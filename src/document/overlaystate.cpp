/*
 * Holds an overlay state whose lists are kept as JSON text, and builds, reads, compares and edits
 * it. Input from outside is normalized and its layer order repaired against the ids found in the
 * lists; code that already has normal text skips the first step. An edit leaves its own object
 * alone and returns a copy, changed or not, writing again just the texts it touched. Readers of
 * the lists and effects parse the text on each call, so repeated reads cost repeated parses. Every
 * stored text has to be valid JSON, because the renderer's text is joined from them without a
 * check.
 */
#include "overlaystate.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "overlayedits.h"
#include "overlaylayers.h"
#include "overlaystatejson.h"
#include "posteffects.h"
#include "recordidentifier.h"
#include "typographyface.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::overlaylists;
using namespace sarn::overlayedits;

// Made at the first call, so defaultState() can use it whatever order the program's statics are
// set up in; the reference stays valid afterwards.
const QString &SarnOverlayState::postEffectsLayerID()
{
    static const QString id = u"post-effects"_s;
    return id;
}

const QString &SarnOverlayState::sarnLayerID()
{
    static const QString id = u"sarn-layer"_s;
    return id;
}

// The id written here has to equal sarnLayerID(): removingLayer() refuses that id, and
// layerOrderAppending() puts it back into an order that lacks it.
const QString &SarnOverlayState::defaultSarnInstancesJSON()
{
    static const QString text =
        u"[{\"id\":\"sarn-layer\",\"name\":\"sarn layer\",\"original\":true,\"visible\":true,"
        "\"locked\":false,\"zoomLevel\":1,\"scaleX\":1,\"scaleY\":1,\"panX\":0,\"panY\":0,"
        "\"rotation\":0,\"opacity\":1,\"blendMode\":\"normal\",\"cornerRadius\":0}]"_s;
    return text;
}

namespace {

// The pointer test is a shortcut, not a requirement: equal texts in separate buffers still match
// by content.
bool sameText(const QString &a, const QString &b)
{
    // Shared buffers are equal without reading megabytes of media.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

// Stores everything as given. The caller must pass normal, valid JSON texts and an order that is
// already repaired, as nothing later corrects them.
SarnOverlayState::SarnOverlayState(Unchecked, const SarnStageBackgroundState &stageBackground,
                                   const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                                   const QString &textOverlaysJSON,
                                   const QString &sarnInstancesJSON,
                                   const QStringList &overlayLayerOrder)
    : m_stageBackground(stageBackground)
    , m_postEffectsJSON(postEffectsJSON)
    , m_imageOverlaysJSON(imageOverlaysJSON)
    , m_textOverlaysJSON(textOverlaysJSON)
    , m_sarnInstancesJSON(sarnInstancesJSON)
    , m_overlayLayerOrder(overlayLayerOrder)
{}

// Repairs the order but not the texts. The known ids must belong to these same lists, since the
// repair decides by them which layers are present.
SarnOverlayState
SarnOverlayState::assembled(const SarnStageBackgroundState &stageBackground,
                            const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                            const QString &textOverlaysJSON, const QString &sarnInstancesJSON,
                            const QStringList &overlayLayerOrder, const QSet<QString> &knownIDs)
{
    return SarnOverlayState(Unchecked{}, stageBackground, postEffectsJSON, imageOverlaysJSON,
                            textOverlaysJSON, sarnInstancesJSON,
                            sarn::repairedLayerOrder(overlayLayerOrder, knownIDs));
}

SarnOverlayState::SarnOverlayState(const SarnStageBackgroundState &stageBackground,
                                   const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                                   const QString &textOverlaysJSON,
                                   const QString &sarnInstancesJSON,
                                   const QStringList &overlayLayerOrder)
    : m_stageBackground(stageBackground)
{
    // One call yields both the normal texts and the layer ids in them, so the order can be
    // repaired without parsing the lists again.
    SarnOverlayTexts texts = sarn::normalOverlayTexts(postEffectsJSON, imageOverlaysJSON,
                                                      textOverlaysJSON, sarnInstancesJSON);
    // The four texts are moved out one by one; layerIDs is left alone and is still whole when the
    // order is repaired below.
    m_postEffectsJSON = std::move(texts.postEffectsJSON);
    m_imageOverlaysJSON = std::move(texts.imageOverlaysJSON);
    m_textOverlaysJSON = std::move(texts.textOverlaysJSON);
    m_sarnInstancesJSON = std::move(texts.sarnInstancesJSON);
    m_overlayLayerOrder = sarn::repairedLayerOrder(overlayLayerOrder, texts.layerIDs);
}

// Copies the shared default. defaultState() must therefore build its object through the
// constructor with arguments: using this one there would call it again while its static is still
// being set up.
SarnOverlayState::SarnOverlayState()
    : SarnOverlayState(defaultState())
{}

SarnOverlayState SarnOverlayState::fromObject(const QJsonObject &object)
{
    const SarnOverlayTexts texts = sarn::overlayTextsFromObject(object);
    // The texts come with their layer ids, so this goes through assembled() rather than the public
    // constructor, which would normalize and parse them a second time.
    return assembled(SarnStageBackgroundState::fromStage(object.value(u"stage")),
                     texts.postEffectsJSON, texts.imageOverlaysJSON, texts.textOverlaysJSON,
                     texts.sarnInstancesJSON, sarn::overlayLayerOrderFromObject(object),
                     texts.layerIDs);
}

SarnOverlayState sarn::parseOverlays(const QJsonValue &value)
{
    // toObject() gives an empty object for null, a list or a missing value, so such input still
    // yields a state.
    return SarnOverlayState::fromObject(value.toObject());
}

const SarnOverlayState &SarnOverlayState::defaultState()
{
    // "null" stands for no effects at all: postEffectObjects() reads it as an empty object, and
    // rendererJSON() can insert it as a valid value.
    static const SarnOverlayState state(SarnStageBackgroundState::defaultState(), u"null"_s,
                                        u"[]"_s, u"[]"_s, defaultSarnInstancesJSON(),
                                        {postEffectsLayerID(), sarnLayerID()});
    return state;
}

QJsonObject SarnOverlayState::stageObject() const
{
    return QJsonObject{{u"background"_s, m_stageBackground.dictionary()}};
}

QString SarnOverlayState::stageJSON() const
{
    return sarn::jsonText(stageObject(),
                          u"{\"background\":{\"source\":\"background-layer\",\"transparent\":true,"
                          "\"color\":\"#ffffff\",\"opacity\":0}}"_s);
}

QJsonValue SarnOverlayState::postEffectsDocumentValue() const
{
    const QJsonValue value = sarn::parseJson(m_postEffectsJSON);
    // Undefined is not a JSON value, and inserting it into a QJsonObject removes the key; null
    // keeps the member present.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

QString SarnOverlayState::rendererJSON() const
{
    // Every member text was validated strictly or written here; see the class comment.
    const QString order = sarn::jsonText(QJsonArray::fromStringList(m_overlayLayerOrder),
                                         u"[\"post-effects\",\"sarn-layer\"]"_s);
    // Joins the stored texts without parsing them, which spares the image data a round trip. Each
    // text must be one complete JSON value. The result has to end with the object's closing brace,
    // because SarnOverlayUpdate::rendererJSON() cuts off that last character to add its own
    // member.
    return u"{\"stage\":"_s + stageJSON() + u",\"postEffects\":" + m_postEffectsJSON +
           u",\"imageOverlays\":" + m_imageOverlaysJSON + u",\"textOverlays\":" +
           m_textOverlaysJSON + u",\"sarnInstances\":" + m_sarnInstancesJSON +
           u",\"overlayLayerOrder\":" + order + u'}';
}

QJsonArray SarnOverlayState::imageOverlayObjects() const
{
    return sarn::parseJson(m_imageOverlaysJSON).toArray();
}

QJsonArray SarnOverlayState::textOverlayObjects() const
{
    return sarn::parseJson(m_textOverlaysJSON).toArray();
}

QJsonArray SarnOverlayState::sarnInstanceObjects() const
{
    const QJsonValue value = sarn::parseJson(m_sarnInstancesJSON);
    // An empty list is still a list and stays empty; the default objects replace text that is not
    // a list. The image and text readers give an empty list in that case instead.
    return value.isArray() ? value.toArray() : sarn::defaultSarnInstanceObjects();
}

bool SarnOverlayState::hasOverlayContent() const
{
    // An element that is not an object reads as an empty one and so counts as having no content.
    const auto anyWith = [](const QJsonArray &items, const QString &key) {
        return std::any_of(items.begin(), items.end(), [&key](const auto &item) {
            return sarn::nonEmptyText(item.toObject().value(key)).has_value();
        });
    };
    // The order saves work: a text overlay with words ends the test before the image list, which
    // may hold megabytes, is parsed.
    return anyWith(textOverlayObjects(), u"text"_s) ||
           anyWith(imageOverlayObjects(), u"dataUrl"_s) || enabledPostEffectCount() > 0;
}

// Reads all three lists, images included, so edits call it when the set of ids may have changed
// and otherwise reuse the order they have.
QSet<QString> SarnOverlayState::knownLayerIDs() const
{
    return sarn::knownLayerIDs(m_imageOverlaysJSON, m_textOverlaysJSON, m_sarnInstancesJSON);
}

bool SarnOverlayState::operator==(const SarnOverlayState &other) const
{
    // The small members come first, so a difference there avoids comparing the long texts.
    if (!(m_stageBackground == other.m_stageBackground) ||
        m_overlayLayerOrder != other.m_overlayLayerOrder) {
        return false;
    }
    // Compares the written text, not the JSON meaning: the same data with its numbers written
    // differently counts as unequal. Edits must therefore keep to the canonical writing.
    return sameText(m_postEffectsJSON, other.m_postEffectsJSON) &&
           sameText(m_imageOverlaysJSON, other.m_imageOverlaysJSON) &&
           sameText(m_textOverlaysJSON, other.m_textOverlaysJSON) &&
           sameText(m_sarnInstancesJSON, other.m_sarnInstancesJSON);
}

// --- Edits: each makes a changed copy.

SarnOverlayState SarnOverlayState::withPostEffects(const QJsonObject &effects) const
{
    // Unwritable entries leave the state as it was rather than dropping every effect.
    const auto text = sarn::compactJsonText(canonicalJson(effects, NonFinite::Keep));
    // Writing the same text again counts as no change, so the returned copy still shares its
    // buffers with this state and compares quickly.
    if (!text || *text == m_postEffectsJSON)
        return *this;
    // The layer order needs no repair, since knownLayerIDs() does not draw on the effects.
    SarnOverlayState result = *this;
    result.m_postEffectsJSON = *text;
    return result;
}

// Like the setters after it, reads the whole effects object, replaces one entry and passes the
// result to withPostEffects(). Other keys are kept, and an edit that comes to the same text
// returns an equal state.
SarnOverlayState SarnOverlayState::settingPostEffect(const SarnPostEffectDefinition &definition,
                                                     double value) const
{
    QJsonObject effects = postEffectObjects();
    effects.insert(definition.key, effectEntrySettingValue(effects, definition, value));
    return withPostEffects(effects);
}

SarnOverlayState
SarnOverlayState::settingPostEffectEnabled(const SarnPostEffectDefinition &definition,
                                           bool enabled) const
{
    QJsonObject effects = postEffectObjects();
    effects.insert(definition.key, effectEntrySettingEnabled(effects, definition, enabled));
    return withPostEffects(effects);
}

// For an effect whose value is itself a switch: both members get the same boolean, so that what
// isPostEffectEnabled() reads and the stored value cannot drift apart.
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
    // With four variants, 7 becomes 4, 0 becomes 1 and 3 stays. The lower bound is applied last,
    // so a count of 0 still gives 1, where std::clamp would have undefined behaviour.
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
    // A blank colour selects the fallback, which is stored just as the caller gave it. The entry's
    // other members, such as "enabled", are left alone.
    entry.insert(u"color"_s, trimmed.isEmpty() ? fallback : trimmed);
    effects.insert(key, entry);
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::disablingAllPostEffects() const
{
    QJsonObject effects = postEffectObjects();
    // Assigning through the iterator replaces values but adds no keys, so the walk stays valid.
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QJsonObject entry = it.value().toObject();
        // Just the switch is changed; value, variant and colour stay in the entry for when the
        // effect is turned on again.
        entry.insert(u"enabled"_s, false);
        it.value() = entry;
    }
    // An empty object is still written: "null" becomes "{}".
    return withPostEffects(effects);
}

SarnOverlayState SarnOverlayState::settingStageBackground(std::optional<bool> transparent,
                                                          const std::optional<QString> &color,
                                                          std::optional<double> opacity) const
{
    const SarnStageBackgroundState &current = m_stageBackground;
    bool isTransparent = current.transparent;
    double newOpacity = 0;
    // An empty optional equals neither true nor false, which leaves a third case below for calls
    // that give a colour or an opacity alone.
    if (transparent == true) {
        isTransparent = true;
        newOpacity = clampedUnit(opacity.value_or(current.opacity));
    } else if (transparent == false) {
        isTransparent = false;
        // Making the background opaque must not leave it invisible: a current opacity of 0.4 is
        // kept, but 0 becomes 1. An opacity given by the caller wins over both.
        const bool partial = current.opacity > 0 && current.opacity < 1;
        newOpacity = opacity ? clampedUnit(*opacity) : partial ? current.opacity : 1.0;
    } else {
        newOpacity = clampedUnit(opacity.value_or(current.opacity));
        // A given opacity also decides the flag: 0 makes the background transparent and 0.5 makes
        // it visible. With just a colour given, flag and opacity carry over.
        if (opacity)
            isTransparent = newOpacity <= 0;
    }
    // The source is set to the background layer whatever the current state names.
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
    // Trimmed before any search, so an id with stray spaces finds its layer and a blank one
    // matches nothing.
    const QString layerID = id.trimmed();
    if (layerID.isEmpty())
        return *this;
    // A property that cannot be written would fail the whole list: refuse the edit instead.
    const QJsonObject written = canonicalJson(properties, NonFinite::Keep).toObject();
    // Checked once before any list is touched, so the edit is refused as a whole and not applied
    // to one list and lost in another.
    if (!sarn::isWritableJson(written))
        return *this;

    // Skips parsing megabytes of media when the id cannot be in the image list.
    const ListUpdate images = mayHoldLayerID(m_imageOverlaysJSON, layerID)
                                  ? updatedItems(imageOverlayObjects(), layerID, written, false)
                                  : ListUpdate{};
    const QJsonValue textValue = sarn::parseJson(m_textOverlaysJSON);
    const ListUpdate texts = updatedItems(textValue.toArray(), layerID, written, false);
    const ListUpdate instances = updatedItems(sarnInstanceObjects(), layerID, written, true);
    // The id is looked for in all three lists, since it does not tell which of them holds the
    // layer. No match, or no difference, returns the state as it was.
    if (!images.changed && !texts.changed && !instances.changed)
        return *this;

    // Only a list that changed is written again; the others keep their text (and any elements
    // the native side does not read).
    SarnOverlayState result = *this;
    if (images.changed) {
        // Changed images and instances are normalized again, because the given properties come
        // from the caller and may not be in the lists' normal form.
        const NormalizedList list = normalizeImageOverlayArray(images.items);
        result.m_imageOverlaysJSON = sarn::jsonText(list.items, m_imageOverlaysJSON);
    }
    if (texts.changed)
        result.m_textOverlaysJSON = sarn::jsonText(texts.items, m_textOverlaysJSON);
    if (instances.changed) {
        const NormalizedList list = normalizeSarnInstanceArray(objectList(instances.items));
        result.m_sarnInstancesJSON = sarn::jsonText(list.items, m_sarnInstancesJSON);
    }
    // If the properties cannot affect which layers exist, the order is still valid, and the lists
    // need not be parsed again for their ids.
    if (!touchesLayerIdentity(written))
        return result;
    // The ids are read from the result, not from this state, so the repair sees the lists as they
    // are after the edit.
    return assembled(result.m_stageBackground, result.m_postEffectsJSON, result.m_imageOverlaysJSON,
                     result.m_textOverlaysJSON, result.m_sarnInstancesJSON,
                     result.m_overlayLayerOrder, result.knownLayerIDs());
}

SarnOverlayState SarnOverlayState::settingSarnInstanceLocked(const QString &id, bool locked) const
{
    // The id is trimmed here as well, because it is compared with the background's id before
    // updatingSarnInstance() gets it. The stage background is held outside the lists and has no
    // lock to set.
    const QString layerID = id.trimmed();
    if (layerID.isEmpty() || layerID == SarnStageBackgroundState::backgroundLayerSource())
        return *this;
    return updatingSarnInstance(layerID, QJsonObject{{u"locked"_s, locked}});
}

// Writes the same neutral values as the default instance has. Opacity, blend mode, corner radius,
// name and visibility are not part of the transform and stay. The search covers image and text
// layers too, as in updatingSarnInstance().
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
    // Blank ids are dropped and the first of two equal ones wins: " a ", "a", "" and "b" become a,
    // b and then "post-effects".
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
    // A plain move of layers names ids already in the order, so it parses no list. A single other
    // id, "post-effects" included, makes knownLayerIDs() read them all.
    const bool allCurrent = std::all_of(order.cbegin(), order.cend(),
                                        [&](const QString &i) { return current.contains(i); });
    return assembled(m_stageBackground, m_postEffectsJSON, m_imageOverlaysJSON, m_textOverlaysJSON,
                     m_sarnInstancesJSON, order, allCurrent ? current : knownLayerIDs());
}

// Expects an id that is not in the order yet, since it is appended without a test; both callers
// pass a newly made one.
QStringList SarnOverlayState::layerOrderAppending(const QString &id) const
{
    QStringList order = m_overlayLayerOrder;
    if (!order.contains(postEffectsLayerID()))
        order.prepend(postEffectsLayerID());
    // The step before guarantees that "post-effects" is found, so the index is valid. An order
    // holding just a becomes "post-effects", "sarn-layer", a, and then the new id.
    if (!order.contains(sarnLayerID()))
        order.insert(order.indexOf(postEffectsLayerID()) + 1, sarnLayerID());
    order.append(id);
    return order;
}

// An image without a data URL joins the list but gets no place in the layer order.
SarnOverlayState SarnOverlayState::addingImageOverlay(const QString &mime, const QString &mediaType,
                                                      double naturalWidth, double naturalHeight,
                                                      const QString &dataUrl) const
{
    // The item's number, counted from 1. The value 1 also tells the code below that the list was
    // empty.
    const qsizetype n = imageOverlayObjects().size() + 1;
    const QString id =
        u"image-overlay-"_s + sarn::recordIdentifierText(sarn::newRecordIdentifier());
    const QJsonObject item =
        newImageOverlayItem(id, n, mime, mediaType, naturalWidth, naturalHeight, dataUrl);
    // The list text is the written form of its items, and a compact array is its items joined
    // by commas: append the new item without writing the others (megabytes of media) again.
    const QString itemText = sarn::jsonText(QJsonArray{item}, QString());
    // An empty text means that the item could not be written; splicing it in would break the list,
    // so the state stays as it was.
    if (itemText.isEmpty())
        return *this;
    // From [a,b] and [c] the parts "[a,b", "," and "c]" make [a,b,c]. On an empty list this would
    // give "[,c]", which is not JSON, so a first item's text is used whole.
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
    // Counts the present items, so after a removal a number can come up again. The identifier in
    // the id, not this number, tells layers apart.
    const qsizetype n = items.size() + 1;
    const QString id = u"text-overlay-"_s + sarn::recordIdentifierText(sarn::newRecordIdentifier());
    items.append(newTextOverlayItem(id, n));
    SarnOverlayState result = *this;
    result.m_textOverlaysJSON = sarn::jsonText(items, u"[]"_s);
    // The new item counts as present only while the list reads as a list of objects.
    if (objectList(items))
        result.m_overlayLayerOrder = layerOrderAppending(id);
    return result;
}

SarnOverlayState SarnOverlayState::removingLayer(const QString &id) const
{
    const QString layerID = id.trimmed();
    // The base layer stays in every state made here by removal; its id is refused before any list
    // is read.
    if (layerID.isEmpty() || layerID == sarnLayerID())
        return *this;
    SarnOverlayState result = *this;
    bool removed = false;
    // Skips parsing megabytes of media when the id cannot be in the image list.
    if (mayHoldLayerID(m_imageOverlaysJSON, layerID)) {
        bool fromImages = false;
        // fromImages reports whether an item left the list. Without it the list would be written
        // again although nothing had changed.
        const QJsonArray images = itemsWithoutLayer(imageOverlayObjects(), layerID, &fromImages);
        if (fromImages)
            result.m_imageOverlaysJSON =
                sarn::jsonText(normalizeImageOverlayArray(images).items, u"[]"_s);
        removed = removed || fromImages;
    }
    // The search goes on after a match among the images, so an id present in more than one list is
    // taken out of each.
    bool fromTexts = false;
    const QJsonArray texts =
        itemsWithoutLayer(sarn::parseJson(m_textOverlaysJSON).toArray(), layerID, &fromTexts);
    if (fromTexts)
        result.m_textOverlaysJSON = sarn::jsonText(texts, u"[]"_s);
    bool fromInstances = false;
    const QJsonArray instances = itemsWithoutLayer(sarnInstanceObjects(), layerID, &fromInstances);
    if (fromInstances)
        result.m_sarnInstancesJSON = sarn::jsonText(
            normalizeSarnInstanceArray(objectList(instances)).items, m_sarnInstancesJSON);
    // Returning here keeps the texts shared with this state and skips reading the ids again.
    if (!removed && !fromTexts && !fromInstances)
        return *this;
    // Removal changes which layers are present, so the order is repaired each time. Taking the ids
    // from the result matters: this state's own lists would still name the removed layer as known.
    return assembled(result.m_stageBackground, result.m_postEffectsJSON, result.m_imageOverlaysJSON,
                     result.m_textOverlaysJSON, result.m_sarnInstancesJSON,
                     result.m_overlayLayerOrder, result.knownLayerIDs());
}

const QJsonArray &SarnOverlayState::defaultTextOverlayFaces()
{
    // The lambda runs once, at the first call; later calls return a reference to the same list.
    static const QJsonArray faces = [] {
        QJsonArray list;
        for (const SarnTypographyFace &face : SarnTypographyFace::standardWeightFaces())
            list.append(face.dictionary());
        return list;
    }();
    return faces;
}

// Reading the effects' entries of an overlay state. Entries of keys outside the catalogue are
// read like any other.

QJsonObject SarnOverlayState::postEffectObjects() const
{
    // The text "null" and anything else that is not an object read as an empty object, so the
    // readers below fall back to their defaults when a state has no effects.
    return sarn::parseJson(m_postEffectsJSON).toObject();
}

int SarnOverlayState::enabledPostEffectCount() const
{
    return enabledEffectCount(postEffectObjects());
}

bool SarnOverlayState::isPostEffectEnabled(const QString &key) const
{
    // Parses the whole effects text for one key, as the readers below do. Code that needs many
    // entries does better to take postEffectObjects() once.
    return sarn::isTruthy(effectEntry(postEffectObjects(), key).value(u"enabled"));
}

double SarnOverlayState::postEffectValue(const QString &key, double defaultValue) const
{
    // The default stands in whenever the entry holds no finite number.
    return sarn::overlaylists::finiteNumber(effectEntry(postEffectObjects(), key).value(u"value"))
        .value_or(defaultValue);
}

qint64 SarnOverlayState::postEffectVariant(const QString &key, qint64 defaultValue) const
{
    // No variant count is passed, so the upper limit that settingPostEffectVariant() applies is
    // not tested again on reading.
    return effectVariant(effectEntry(postEffectObjects(), key), defaultValue);
}

QString SarnOverlayState::postEffectColor(const QString &key, const QString &defaultValue) const
{
    // An empty colour counts as none, so the caller's default applies, much as the setter replaces
    // a blank colour with its fallback.
    return sarn::nonEmptyText(effectEntry(postEffectObjects(), key).value(u"color"))
        .value_or(defaultValue);
}
