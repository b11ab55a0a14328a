// Cuts a phone's byte stream into messages: header, body, message, in order. Bytes are held
// only as they arrive: a header is checked against the inbound limit before anything of its
// body is kept, so a stranger announcing 180 MiB costs nothing.
#pragma once

#include "remotecodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class SarnRemoteFrameReader
{
public:
    explicit SarnRemoteFrameReader(quint32 limit = SarnRemoteCodec::maximumInboundPayloadLength);

    void append(QByteArrayView bytes);

    // The next complete message, or none when more bytes are needed or the stream is broken
    // (fault() then says why and every later call gives none).
    std::optional<SarnRemoteMessage> next();
    const std::optional<QString> &fault() const { return m_fault; }
    // Bytes held that no message has used yet.
    qsizetype pendingBytes() const { return m_buffer.size() - m_offset; }

private:
    quint32 m_limit;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    std::optional<QString> m_fault;
};
