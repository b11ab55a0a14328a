#include "controlmessages.h"

#include "controlsreader.h"
#include "jsontext.h"
#include "jsonvalues.h"
#include "recordidentifier.h"
#include "sessionmetadata.h"

using namespace Qt::Literals::StringLiterals;

std::optional<SarnControlSchemaEvent>
SarnControlSchemaEvent::fromDictionary(const QJsonObject &body)
{
    // A present "nativeLoadID" decides, even when it is unusable.
    const QJsonValue identifierValue =
        body.contains(u"nativeLoadID"_s) ? body.value(u"nativeLoadID"_s) : body.value(u"loadID"_s);
    const auto identifierText = sarn::nonEmptyText(identifierValue);
    if (!identifierText)
        return std::nullopt;
    const auto loadID = sarn::recordIdentifierFromText(*identifierText);
    if (!loadID)
        return std::nullopt;

    const QJsonObject cfg = body.value(u"cfg"_s).toObject();
    std::optional<QJsonObject> toolSchema;
    const QJsonValue schemaValue = body.value(u"toolSchema"_s);
    if (schemaValue.isObject())
        toolSchema = schemaValue.toObject();
    // These are written into the document later; refuse what could not be written.
    if (!sarn::isWritableJson(cfg) || (toolSchema && !sarn::isWritableJson(*toolSchema)))
        return std::nullopt;

    const QJsonValue schema = toolSchema ? QJsonValue(*toolSchema) : QJsonValue::Undefined;
    const SarnAssetState assets = SarnAssetState::fromJsonObject(body.value(u"assets"_s), schema);
    QList<SarnControl> controls = sarn::parseControls(cfg, schema, assets);
    if (controls.isEmpty())
        return std::nullopt;
    return SarnControlSchemaEvent{*loadID, cfg, toolSchema, std::move(controls)};
}

SarnControlUpdate::SarnControlUpdate(const QList<Entry> &updateEntries)
    : entries(updateEntries)
{}

SarnControlActionUpdate::SarnControlActionUpdate(const QString &controlKey,
                                                 const QString &actionName,
                                                 const QString &controlLabel)
    : key(controlKey)
    , action(actionName)
    , label(controlLabel)
{}

QString SarnControlActionUpdate::jsonText() const
{
    const QJsonObject object{{u"key"_s, key}, {u"action"_s, action}, {u"label"_s, label}};
    return sarn::compactJsonText(object).value_or(
        u"{\"key\":\"\",\"action\":\"\",\"label\":\"\"}"_s);
}
