#include "remoteconnection.h"

#include "remotelog.h"

#include <QTimer>

SarnRemoteConnection::SarnRemoteConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_peerAddress(socket->peerAddress())
{
    socket->setParent(this);
    // Qt reads no more from the kernel than one largest frame, so the phone's bytes wait in its
    // own buffers until we take them.
    socket->setReadBufferSize(SarnRemoteCodec::maximumInboundPayloadLength + 4);
}

SarnRemoteConnection::~SarnRemoteConnection() = default;

void SarnRemoteConnection::start()
{
    if (m_started || m_cancelled)
        return;
    m_started = true;
    connect(m_socket, &QTcpSocket::readyRead, this, &SarnRemoteConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { cancelFor(QString()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { cancelFor(QString()); });
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        cancelFor(QString());
        return;
    }
    readFrames();
}

void SarnRemoteConnection::readFrames()
{
    // A message handler that sends or cancels may make Qt report readyRead again inside it.
    if (m_reading)
        return;
    m_reading = true;
    while (!m_cancelled && m_socket) {
        if (std::optional<SarnRemoteMessage> message = m_reader.next()) {
            Q_EMIT messageReceived(*message);
            continue;
        }
        if (const auto &fault = m_reader.fault()) {
            cancelFor(QStringLiteral("frame rejected: ") + *fault);
            break;
        }
        if (m_socket->bytesAvailable() == 0)
            break;
        m_reader.append(m_socket->read(m_socket->bytesAvailable()));
    }
    m_reading = false;
}

void SarnRemoteConnection::send(const SarnRemoteMessage &message)
{
    if (m_cancelled || !m_socket)
        return;
    auto frame = SarnRemoteCodec::encode(message);
    if (const auto *failure = std::get_if<SarnRemoteCodec::EncodeFailure>(&frame)) {
        cancelFor(*failure == SarnRemoteCodec::EncodeFailure::NonFiniteNumber
                      ? QStringLiteral("message holds a number that is not finite")
                      : QStringLiteral("message too large"));
        return;
    }
    sendFrame(std::get<QByteArray>(frame));
}

void SarnRemoteConnection::sendFrame(const QByteArray &frame)
{
    if (m_cancelled || !m_socket)
        return;
    const qint64 queued = m_socket->bytesToWrite();
    // A frame larger than the limit (a large document's viewer state) may have as much again
    // wait behind it while the phone reads it, as the messages sent with it do.
    if (queued == 0)
        m_largeFrameBytes = 0;
    if (queued > 0 && queued + frame.size() > m_largeFrameBytes + m_outputLimit) {
        cancelFor(QStringLiteral("phone stopped reading"));
        return;
    }
    if (queued == 0 && frame.size() > m_outputLimit)
        m_largeFrameBytes = frame.size();
    m_socket->write(frame);
}

void SarnRemoteConnection::cancel()
{
    cancelFor(QString());
}

void SarnRemoteConnection::cancelFor(const QString &reason)
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (!reason.isEmpty())
        qCWarning(lcRemote).noquote()
            << "Remote connection from" << m_peerAddress.toString() << "closed:" << reason;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    QTimer::singleShot(0, this, &SarnRemoteConnection::closed);
}
