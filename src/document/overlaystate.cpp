#include "overlaystate.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "overlaylayers.h"
#include "sessionmetadata.h"

#include <QCborValue>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::overlaylists;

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

const QString &SarnOverlayState::defaultSarnInstancesJSON()
{
    static const QString text =
        u"[{\"id\":\"sarn-layer\",\"name\":\"sarn layer\",\"original\":true,\"visible\":true,"
        "\"locked\":false,\"zoomLevel\":1,\"scaleX\":1,\"scaleY\":1,\"panX\":0,\"panY\":0,"
        "\"rotation\":0,\"opacity\":1,\"blendMode\":\"normal\",\"cornerRadius\":0}]"_s;
    return text;
}

namespace sarn {

namespace overlaylists {

namespace {

bool isIntegerNumber(const QJsonValue &value)
{
    return QCborValue::fromJsonValue(value).isInteger();
}

bool canonicalize(const QJsonValue &value, NonFinite nonFinite, QJsonValue &out)
{
    if (value.isDouble()) {
        if (isIntegerNumber(value))
            return false;
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            if (nonFinite == NonFinite::Keep)
                return false;
            out = QJsonValue(QJsonValue::Null);
            return true;
        }
        const QJsonValue canonical = canonicalNumber(number);
        if (!isIntegerNumber(canonical))
            return false;
        out = canonical;
        return true;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        bool changed = false;
        for (qsizetype index = 0; index < array.size(); ++index) {
            QJsonValue element;
            if (canonicalize(array.at(index), nonFinite, element)) {
                array.replace(index, element);
                changed = true;
            }
        }
        if (changed)
            out = array;
        return changed;
    }
    if (value.isObject()) {
        const QJsonObject input = value.toObject();
        QJsonObject object = input;
        bool changed = false;
        for (auto it = input.constBegin(); it != input.constEnd(); ++it) {
            QJsonValue member;
            if (canonicalize(it.value(), nonFinite, member)) {
                object.insert(it.key(), member);
                changed = true;
            }
        }
        if (changed)
            out = object;
        return changed;
    }
    return false;
}

} // namespace

QJsonValue canonicalNumber(double value)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    if (std::isfinite(value) && value == std::trunc(value) && value >= -twoTo63 &&
        value < twoTo63) {
        return QJsonValue(static_cast<qint64>(value));
    }
    return QJsonValue(value);
}

QJsonValue canonicalJson(const QJsonValue &value, NonFinite nonFinite)
{
    QJsonValue out;
    return canonicalize(value, nonFinite, out) ? out : value;
}

} // namespace overlaylists

QString jsonText(const QJsonValue &value, const QString &fallback)
{
    if (value.isNull())
        return u"null"_s;
    // compactJsonText refuses bare scalars and non-finite numbers: the fallback applies.
    return compactJsonText(canonicalJson(value, NonFinite::Keep)).value_or(fallback);
}

} // namespace sarn

namespace {

// Literals rather than globals: the shared default may be built during static initialisation.
QString emptyList()
{
    return u"[]"_s;
}

QString nullText()
{
    return u"null"_s;
}

// The normal list text: the given text itself when it already is the written normal form, so
// that megabytes of unchanged media are neither written again nor held twice.
QString normalListText(const QString &given, const QJsonValue &parsed, const NormalizedList &list,
                       const QString &fallback)
{
    if (!list.changed && isWrittenForm(given, parsed))
        return given;
    const QString written = sarn::jsonText(list.items, fallback);
    return written == given ? given : written;
}

QStringList repairedOrder(const QStringList &order, const QSet<QString> &knownIDs)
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
    if (!repaired.contains(sarnLayer))
        repaired.insert(repaired.indexOf(postEffects) + 1, sarnLayer);
    return repaired == order ? order : repaired;
}

QSet<QString> baseLayerIDs()
{
    return {SarnOverlayState::postEffectsLayerID(), SarnOverlayState::sarnLayerID()};
}

bool sameText(const QString &a, const QString &b)
{
    // Shared buffers are equal without reading megabytes of media.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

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

SarnOverlayState
SarnOverlayState::assembled(const SarnStageBackgroundState &stageBackground,
                            const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                            const QString &textOverlaysJSON, const QString &sarnInstancesJSON,
                            const QStringList &overlayLayerOrder, const QSet<QString> &knownIDs)
{
    return SarnOverlayState(Unchecked{}, stageBackground, postEffectsJSON, imageOverlaysJSON,
                            textOverlaysJSON, sarnInstancesJSON,
                            repairedOrder(overlayLayerOrder, knownIDs));
}

SarnOverlayState::SarnOverlayState(const SarnStageBackgroundState &stageBackground,
                                   const QString &postEffectsJSON, const QString &imageOverlaysJSON,
                                   const QString &textOverlaysJSON,
                                   const QString &sarnInstancesJSON,
                                   const QStringList &overlayLayerOrder)
    : m_stageBackground(stageBackground)
{
    // Texts that do not parse strictly are never kept: rendererJSON inserts them verbatim.
    m_postEffectsJSON =
        sarn::parseJson(postEffectsJSON).isUndefined() ? nullText() : postEffectsJSON;
    const QJsonValue texts = sarn::parseJson(textOverlaysJSON);
    m_textOverlaysJSON = texts.isUndefined() ? emptyList() : textOverlaysJSON;

    const QJsonValue images = sarn::parseJson(imageOverlaysJSON);
    const auto imageObjects = objectList(images);
    const NormalizedList imageList =
        imageObjects ? normalizeImageOverlayArray(*imageObjects) : NormalizedList{};
    m_imageOverlaysJSON = imageObjects
                              ? normalListText(imageOverlaysJSON, images, imageList, emptyList())
                              : emptyList();

    const QJsonValue instances = sarn::parseJson(sarnInstancesJSON);
    const auto instanceObjects = objectList(instances);
    const NormalizedList instanceList = normalizeSarnInstanceArray(instanceObjects);
    m_sarnInstancesJSON =
        instanceObjects
            ? normalListText(sarnInstancesJSON, instances, instanceList, defaultSarnInstancesJSON())
            : sarn::jsonText(instanceList.items, defaultSarnInstancesJSON());

    QSet<QString> known = baseLayerIDs();
    addLayerIDs(known, imageList.items, u"dataUrl"_s, m_imageOverlaysJSON);
    if (const auto textObjects = objectList(texts))
        addLayerIDs(known, *textObjects, u"text"_s);
    addLayerIDs(known, instanceList.items, QString());
    m_overlayLayerOrder = repairedOrder(overlayLayerOrder, known);
}

SarnOverlayState::SarnOverlayState()
    : SarnOverlayState(defaultState())
{}

SarnOverlayState SarnOverlayState::fromObject(const QJsonObject &object)
{
    QStringList order;
    const QJsonArray orderValues = object.value(u"overlayLayerOrder").toArray();
    for (const QJsonValue &value : orderValues) {
        if (value.isString()) {
            const QString id = value.toString().trimmed();
            if (!id.isEmpty())
                order.append(id);
        } else if (value.isDouble() || value.isBool()) {
            order.append(sarn::numberObjectText(value));
        }
    }

    // Values from the renderer may hold numbers JSON cannot carry: they read as null, so one bad
    // value never costs a whole list.
    const auto read = [&object](const QString &key) {
        return canonicalJson(object.value(key), NonFinite::Null);
    };
    QJsonValue postEffects = read(u"postEffects"_s);
    if (postEffects.isUndefined())
        postEffects = QJsonValue(QJsonValue::Null);
    const QString postEffectsText = sarn::jsonText(postEffects, nullText());

    const QJsonArray images = read(u"imageOverlays"_s).toArray();
    const auto imageObjects = objectList(images);
    const QJsonArray imageItems =
        imageObjects ? normalizeImageOverlayArray(*imageObjects).items : QJsonArray();

    const QJsonArray texts = read(u"textOverlays"_s).toArray();

    const QJsonValue instances = read(u"sarnInstances"_s);

    const QString imageText = sarn::jsonText(imageItems, emptyList());
    QSet<QString> known = baseLayerIDs();
    addLayerIDs(known, imageItems, u"dataUrl"_s, imageText);
    if (const auto textObjects = objectList(texts))
        addLayerIDs(known, *textObjects, u"text"_s);
    // Written straight from the given items: a long list is written once, with no normal copy.
    const QString instanceText =
        normalSarnInstancesText(objectList(instances), defaultSarnInstancesJSON(), known);

    return assembled(SarnStageBackgroundState::fromStage(object.value(u"stage")), postEffectsText,
                     imageText, sarn::jsonText(texts, emptyList()), instanceText, order, known);
}

SarnOverlayState SarnSessionMetadata::parseOverlays(const QJsonValue &value)
{
    return SarnOverlayState::fromObject(value.toObject());
}

const SarnOverlayState &SarnOverlayState::defaultState()
{
    static const SarnOverlayState state(SarnStageBackgroundState::defaultState(), nullText(),
                                        emptyList(), emptyList(), defaultSarnInstancesJSON(),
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
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

QString SarnOverlayState::rendererJSON() const
{
    // Every member text was validated strictly or written here; see the class comment.
    const QString order = sarn::jsonText(QJsonArray::fromStringList(m_overlayLayerOrder),
                                         u"[\"post-effects\",\"sarn-layer\"]"_s);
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
    return value.isArray() ? value.toArray() : sarn::defaultSarnInstanceObjects();
}

bool SarnOverlayState::hasOverlayContent() const
{
    const auto anyWith = [](const QJsonArray &items, const QString &key) {
        return std::any_of(items.begin(), items.end(), [&key](const auto &item) {
            return sarn::nonEmptyText(item.toObject().value(key)).has_value();
        });
    };
    return anyWith(textOverlayObjects(), u"text"_s) ||
           anyWith(imageOverlayObjects(), u"dataUrl"_s) || enabledPostEffectCount() > 0;
}

QSet<QString> SarnOverlayState::knownLayerIDs() const
{
    return sarn::knownLayerIDs(m_imageOverlaysJSON, m_textOverlaysJSON, m_sarnInstancesJSON);
}

bool SarnOverlayState::operator==(const SarnOverlayState &other) const
{
    if (!(m_stageBackground == other.m_stageBackground) ||
        m_overlayLayerOrder != other.m_overlayLayerOrder) {
        return false;
    }
    return sameText(m_postEffectsJSON, other.m_postEffectsJSON) &&
           sameText(m_imageOverlaysJSON, other.m_imageOverlaysJSON) &&
           sameText(m_textOverlaysJSON, other.m_textOverlaysJSON) &&
           sameText(m_sarnInstancesJSON, other.m_sarnInstancesJSON);
}
