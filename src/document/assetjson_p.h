// Readers and writers the asset item, field and state share; not part of the document model's
// interface, only its asset sources include this.
#pragma once

#include "assetitem.h"
#include "jsontextwriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace sarn::assetjson {

using sarn::JsonTextWriter;

// The key's text, trimmed, or a number's decimal text.
std::optional<QString> textValue(const QJsonObject &object, const QString &key);

// A number's integer part (clamped to 64 bits), or a string holding a plain integer.
std::optional<qint64> integerValue(const QJsonValue &value);
// As integerValue; a missing or negative value is 0.
qint64 nonNegativeInteger(const QJsonValue &value);

// The item objects of an array, each filed under fieldKey unless it names its own field.
QList<SarnAssetItem> itemsOf(const QJsonValue &array, const std::optional<QString> &fieldKey);
QJsonArray itemArray(const QList<SarnAssetItem> &items);
// The same array written in place.
void writeItemArray(JsonTextWriter &writer, const QList<SarnAssetItem> &items);
// A member that writes the array so.
JsonTextWriter::Member itemArrayMember(const QList<SarnAssetItem> &items);

} // namespace sarn::assetjson
