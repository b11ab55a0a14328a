// A phone of the remote over loopback for tests: sends frames as the phone app does and collects
// what the host says.
#pragma once

#include "eventloopwait.h"

#include <remote/remotecodec.h>
#include <remote/remoteframereader.h>
#include <remote/remotemessage.h>

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

namespace sarn::test {

struct FakePhone
{
    QTcpSocket socket;
    SarnRemoteFrameReader reader{SarnRemoteCodec::maximumPayloadLength};
    QList<SarnRemoteMessage> received;

    explicit FakePhone(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            reader.append(socket.readAll());
            while (auto message = reader.next())
                received.append(*message);
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void send(const SarnRemoteMessage &message)
    {
        socket.write(std::get<QByteArray>(SarnRemoteCodec::encode(message)));
    }

    void hello(const QString &clientID, const QString &name = QStringLiteral("Ada's phone"))
    {
        SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Hello);
        message.client =
            SarnRemoteClientInfo{clientID, name, QStringLiteral("ios"), QStringLiteral("1.0")};
        send(message);
    }

    // The n-th message of the type (counting from 1), once it arrived.
    const SarnRemoteMessage *waitFor(SarnRemoteMessageType type, int count = 1)
    {
        const SarnRemoteMessage *found = nullptr;
        waitUntil(
            [&] {
                int seen = 0;
                for (const SarnRemoteMessage &message : received)
                    if (message.type == type && ++seen == count)
                        found = &message;
                return found != nullptr;
            },
            5000);
        return found;
    }

    int countOf(SarnRemoteMessageType type) const
    {
        int seen = 0;
        for (const SarnRemoteMessage &message : received)
            seen += message.type == type;
        return seen;
    }

    bool isClosed()
    {
        return waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }
};

} // namespace sarn::test
