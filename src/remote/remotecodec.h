// The frame that carries one message on the byte stream: a 4-byte big-endian body length, then
// that many bytes of UTF-8 JSON.
#pragma once

#include "remotemessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace SarnRemoteCodec {

// The longest body either side may send (180 MiB): what a viewer state carrying a whole
// document may need.
inline constexpr quint32 maximumPayloadLength = 180u * 1024u * 1024u;
// The longest body a phone may send us. Everything a phone says (greeting, readings, edits,
// pings) is small, so a stranger cannot make us hold a large buffer.
inline constexpr quint32 maximumInboundPayloadLength = 1024u * 1024u;

enum class EncodeFailure { NonFiniteNumber, PayloadTooLarge };

// The complete frame, header and body.
std::variant<QByteArray, EncodeFailure> encode(const SarnRemoteMessage &message,
                                               quint32 limit = maximumPayloadLength);

// The announced body length; none unless the header is exactly 4 bytes announcing 1 to limit.
std::optional<quint32> frameLength(QByteArrayView header, quint32 limit = maximumPayloadLength);

struct DecodeFailure
{
    QString reason; // for the log line: the parser's words or the path of the broken field
};

std::variant<SarnRemoteMessage, DecodeFailure> decode(const QByteArray &body);

} // namespace SarnRemoteCodec
