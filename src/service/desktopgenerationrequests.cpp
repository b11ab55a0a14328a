/*
 * Builds the JSON bodies for creating a generation job and for updating a tool. Each payload's
 * toObject encodes itself and calls toObject on the payloads nested in it; the two body methods
 * sit at the top and pass the finished object to generationBody for compact UTF-8 text. Optional
 * values that are unset are left out of the object, never written as null.
 */
#include "desktopgenerationrequests.h"

#include <document/jsontext.h>

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only an unset value is skipped: one that is set but empty is still written, as "".
void insertPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

// Works for any payload with a const toObject. List order is kept, and an empty list becomes [] so
// its key is still sent.
template<class Payload>
QJsonArray objects(const QList<Payload> &payloads)
{
    QJsonArray array;
    for (const Payload &payload : payloads)
        array.append(payload.toObject());
    return array;
}

// Should compactJsonText yield no text, value_or would turn that into an empty body.
QByteArray generationBody(const QJsonObject &object)
{
    // These bodies hold no number but whole counts: the text is always made.
    return sarn::compactJsonText(object).value_or(QString()).toUtf8();
}

} // namespace

QJsonObject SarnDesktopReferencePayload::toObject() const
{
    return {{u"kind"_s, kind}, {u"mime"_s, mime}, {u"name"_s, name}, {u"data"_s, data}};
}

QJsonObject SarnDesktopSessionSourcePayload::toObject() const
{
    return {{u"mode"_s, mode}, {u"name"_s, name}, {u"mime"_s, mime}, {u"data"_s, data}};
}

QJsonObject SarnDesktopSessionAssetItemPayload::toObject() const
{
    // One mime value goes out under two keys, "mime" and "mimeType", so both always agree.
    QJsonObject object{{u"id"_s, id},          {u"kind"_s, kind},     {u"name"_s, name},
                       {u"mime"_s, mime},      {u"mimeType"_s, mime}, {u"size"_s, size},
                       {u"dataUrl"_s, dataUrl}};
    insertPresent(object, u"fieldKey"_s, fieldKey);
    insertPresent(object, u"url"_s, url);
    insertPresent(object, u"svgText"_s, svgText);
    insertPresent(object, u"manifestJSON"_s, manifestJSON);
    insertPresent(object, u"generationContext"_s, generationContext);
    return object;
}

QJsonObject SarnDesktopSessionAssetFieldPayload::toObject() const
{
    QJsonObject object{{u"key"_s, key},
                       {u"kind"_s, kind},
                       {u"label"_s, label},
                       {u"revision"_s, revision},
                       {u"items"_s, objects(items)}};
    insertPresent(object, u"role"_s, role);
    return object;
}

QJsonObject SarnDesktopSessionAssetsPayload::toObject() const
{
    QJsonObject fieldObjects;
    // The map's key names the entry, while the field writes its own key inside it; nothing here
    // compares the two, so whoever fills the map keeps them equal.
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        fieldObjects.insert(field.key(), field.value().toObject());
    // All five keys are written even for a default payload: both modes "none", revision 0, items
    // [] and fields {}.
    return {{u"mode"_s, mode},
            {u"lastMode"_s, lastMode},
            {u"revision"_s, revision},
            {u"items"_s, objects(items)},
            {u"fields"_s, fieldObjects}};
}

QJsonObject SarnDesktopGenerateValue::toObject() const
{
    QJsonObject object{{u"prompt"_s, prompt},
                       {u"variantCount"_s, variantCount},
                       {u"sessionAssets"_s, sessionAssets.toObject()}};
    // The reference and the session source are tested separately, so either can be sent without
    // the other.
    if (reference)
        object.insert(u"reference"_s, reference->toObject());
    if (sessionSource)
        object.insert(u"sessionSource"_s, sessionSource->toObject());
    return object;
}

QByteArray SarnDesktopCreateGenerationJobRequest::body() const
{
    return generationBody({{u"value"_s, value.toObject()}});
}

// With no optional value set, the body holds just "prompt" and "currentCode", at the top level and
// not under "value" as for a job.
QByteArray SarnDesktopUpdateSarnRequest::body() const
{
    QJsonObject object{{u"prompt"_s, prompt}, {u"currentCode"_s, currentCode}};
    insertPresent(object, u"sarnId"_s, sarnId);
    insertPresent(object, u"capabilitiesContext"_s, capabilitiesContext);
    insertPresent(object, u"cfgContext"_s, cfgContext);
    return generationBody(object);
}
