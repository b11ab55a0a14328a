// One accepted phone connection: reads frames one after another and hands each message on,
// sends messages, and closes on any fault. Nothing of a fault reaches the phone; a log line
// says why, and the owner learns of it through closed().
#pragma once

#include "remotecodec.h"
#include "remoteframereader.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class SarnRemoteConnection : public QObject
{
    Q_OBJECT

public:
    // Bytes queued for a phone beyond which it is dropped when it is sent more: a phone that
    // stops reading must not make the host's memory grow. One frame larger than this is still
    // sent when nothing else waits, and up to this many more may then wait behind it.
    static constexpr qint64 defaultOutputLimit = 32 * 1024 * 1024;

    // Takes the socket over.
    explicit SarnRemoteConnection(QTcpSocket *socket, QObject *parent = nullptr);
    ~SarnRemoteConnection() override;

    void setOutputLimit(qint64 bytes) { m_outputLimit = bytes; }
    void setInboundLimit(quint32 bytes) { m_reader = SarnRemoteFrameReader(bytes); }

    // Starts reading; messages that arrived before come now.
    void start();
    void send(const SarnRemoteMessage &message);
    // A frame encoded once for many phones (SarnRemoteCodec::encode).
    void sendFrame(const QByteArray &frame);
    // Closes the connection; a second call does nothing.
    void cancel();
    // The same, with a log line that says why.
    void cancelFor(const QString &reason);

    bool isCancelled() const { return m_cancelled; }
    QHostAddress peerAddress() const { return m_peerAddress; }

Q_SIGNALS:
    void messageReceived(const SarnRemoteMessage &message);
    // Once, on the next turn after the connection closed for any reason.
    void closed();

private:
    void readFrames();

    QPointer<QTcpSocket> m_socket;
    SarnRemoteFrameReader m_reader;
    QHostAddress m_peerAddress;
    qint64 m_outputLimit = defaultOutputLimit;
    // The frame over the limit that was sent with nothing queued, while bytes still wait.
    qint64 m_largeFrameBytes = 0;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_reading = false;
};
