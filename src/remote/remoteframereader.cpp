#include "remoteframereader.h"

SarnRemoteFrameReader::SarnRemoteFrameReader(quint32 limit)
    : m_limit(limit)
{}

void SarnRemoteFrameReader::append(QByteArrayView bytes)
{
    if (m_fault)
        return;
    // Drop what the messages so far used before growing, so the buffer holds one frame's
    // worth and whatever came after it.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

std::optional<SarnRemoteMessage> SarnRemoteFrameReader::next()
{
    if (m_fault || pendingBytes() < 4)
        return std::nullopt;
    const QByteArrayView pending = QByteArrayView(m_buffer).sliced(m_offset);
    const std::optional<quint32> length = SarnRemoteCodec::frameLength(pending.first(4), m_limit);
    if (!length) {
        m_fault = QStringLiteral("frame length outside 1 to %1").arg(m_limit);
        m_buffer.clear();
        m_offset = 0;
        return std::nullopt;
    }
    if (pending.size() - 4 < qsizetype(*length))
        return std::nullopt;
    const QByteArray body = pending.sliced(4, *length).toByteArray();
    m_offset += 4 + qsizetype(*length);
    auto decoded = SarnRemoteCodec::decode(body);
    if (auto *failure = std::get_if<SarnRemoteCodec::DecodeFailure>(&decoded)) {
        m_fault = failure->reason;
        m_buffer.clear();
        m_offset = 0;
        return std::nullopt;
    }
    return std::get<SarnRemoteMessage>(std::move(decoded));
}
