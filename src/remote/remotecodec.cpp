#include "remotecodec.h"

#include <document/jsontext.h>

#include <QJsonDocument>
#include <QtEndian>

namespace SarnRemoteCodec {

std::variant<QByteArray, EncodeFailure> encode(const SarnRemoteMessage &message, quint32 limit)
{
    const QJsonObject json = message.toJson();
    if (!sarn::isWritableJson(json))
        return EncodeFailure::NonFiniteNumber;
    const QByteArray body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    if (body.size() > qsizetype(limit))
        return EncodeFailure::PayloadTooLarge;
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

std::optional<quint32> frameLength(QByteArrayView header, quint32 limit)
{
    if (header.size() != 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(header.data());
    if (length == 0 || length > limit)
        return std::nullopt;
    return length;
}

std::variant<SarnRemoteMessage, DecodeFailure> decode(const QByteArray &body)
{
    sarn::JsonParseFailure parseFailure;
    const QJsonValue json = sarn::parseJson(body, &parseFailure);
    if (!json.isObject())
        return DecodeFailure{json.isUndefined() ? parseFailure.message
                                                : QStringLiteral("not an object")};
    try {
        return SarnRemoteMessage::fromJson(SarnRemoteRecordReader::fromValue(json, QString()));
    } catch (const SarnRemoteDecodingError &error) {
        return DecodeFailure{error.path};
    }
}

} // namespace SarnRemoteCodec
