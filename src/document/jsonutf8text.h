// A text member of a JSON object as UTF-8, read from the object's own storage. QJsonValue only
// hands a text out as UTF-16, so a data URL of tens of megabytes read that way is held twice over
// on the way (its UTF-16 copy, then the UTF-8 one); read here it is held once at a time, ending in
// a buffer of its own size.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace sarn {

// nonEmptyText (jsonvalues.h) of the member, as UTF-8.
std::optional<QByteArray> nonEmptyUtf8Text(const QJsonObject &object, const QString &key);

// The UTF-8 bytes of a text string in CBOR (as QCborValue::toCbor writes a stored text); none
// for anything else.
std::optional<QByteArrayView> cborTextBytes(const QByteArray &cbor);

} // namespace sarn
