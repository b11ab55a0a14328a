#include <remote/remoteconnection.h>
#include <support/eventloopwait.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace remoteconnection_test {

QByteArray frameOf(const QByteArray &body)
{
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

const QByteArray ping = R"({"type":"ping","protocolVersion":1,"sentAt":"2026-12-19T10:00:00Z"})";

// A server on loopback whose accepted sockets become connections, and phones that dial it.
struct Loopback
{
    QTcpServer server;
    std::vector<std::unique_ptr<SarnRemoteConnection>> connections;
    std::vector<QList<SarnRemoteMessageType>> received;
    std::vector<bool> closed;

    Loopback()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                const size_t index = connections.size();
                auto connection = std::make_unique<SarnRemoteConnection>(socket);
                received.emplace_back();
                closed.push_back(false);
                QObject::connect(connection.get(), &SarnRemoteConnection::messageReceived,
                                 [this, index](const SarnRemoteMessage &message) {
                                     received[index].append(message.type);
                                 });
                QObject::connect(connection.get(), &SarnRemoteConnection::closed,
                                 [this, index] { closed[index] = true; });
                connection->start();
                connections.push_back(std::move(connection));
            }
        });
    }

    std::unique_ptr<QTcpSocket> dial()
    {
        auto phone = std::make_unique<QTcpSocket>();
        const size_t before = connections.size();
        phone->connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] {
                return connections.size() > before && phone->state() == QTcpSocket::ConnectedState;
            },
            5000));
        return phone;
    }
};

TEST(RemoteConnection, DeliversEachFrameAndSendsFramesBack)
{
    Loopback loopback;
    auto phone = loopback.dial();
    phone->write(frameOf(ping) + frameOf(ping).first(10));
    phone->write(frameOf(ping).sliced(10));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return loopback.received[0].size() == 2; }, 5000));

    loopback.connections[0]->send(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return phone->bytesAvailable() >= 4; }, 5000));
    const auto length = SarnRemoteCodec::frameLength(phone->peek(4));
    ASSERT_TRUE(length);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return phone->bytesAvailable() >= qint64(4 + *length); }, 5000));
    phone->read(4);
    auto reply = SarnRemoteCodec::decode(phone->read(*length));
    ASSERT_TRUE(std::holds_alternative<SarnRemoteMessage>(reply));
    EXPECT_EQ(std::get<SarnRemoteMessage>(reply).type, SarnRemoteMessageType::Pong);
}

TEST(RemoteConnection, AGarbageFrameClosesOnlyItsConnection)
{
    Loopback loopback;
    auto polite = loopback.dial();
    auto rude = loopback.dial();
    rude->write(frameOf("not json at all"));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return bool(loopback.closed[1]); }, 5000));
    EXPECT_TRUE(loopback.received[1].isEmpty());
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return rude->state() == QTcpSocket::UnconnectedState; }, 5000));

    polite->write(frameOf(ping));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return loopback.received[0].size() == 1; }, 5000));
    EXPECT_FALSE(loopback.closed[0]);
}

TEST(RemoteConnection, AnOversizedAnnouncementClosesAtOnce)
{
    Loopback loopback;
    auto phone = loopback.dial();
    phone->write(QByteArray::fromHex("0b400000"));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return bool(loopback.closed[0]); }, 5000));
}

TEST(RemoteConnection, DropsAPhoneThatStopsReading)
{
    Loopback loopback;
    auto phone = loopback.dial();
    // Qt would otherwise read everything into the phone's own buffer.
    phone->setReadBufferSize(1024);
    SarnRemoteConnection &connection = *loopback.connections[0];
    connection.setOutputLimit(2 * 1024 * 1024);
    SarnRemoteMessage big = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Error);
    big.errorMessage = QString(512 * 1024, u'x');
    // The kernel's buffers take a few megabytes; after that our queue would grow.
    for (int sent = 0; sent < 2000 && !loopback.closed[0]; ++sent) {
        connection.send(big);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(sarn::test::waitUntil([&] { return bool(loopback.closed[0]); }, 5000));
}

// A frame over the limit (a large document's viewer state) and the messages sent right behind it
// reach a phone that reads; a phone that stops reading is still dropped, a limit beyond that frame.
TEST(RemoteConnection, KeepsAReadingPhoneBehindAFrameOverTheLimitAndDropsOneThatStops)
{
    Loopback loopback;
    auto reading = loopback.dial();
    auto stopped = loopback.dial();
    stopped->setReadBufferSize(1024);
    const qint64 limit = 2 * 1024 * 1024;
    SarnRemoteMessage large = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Error);
    large.errorMessage = QString(3 * limit, u'x');
    const SarnRemoteMessage pong = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong);
    const auto frameSize = [](const SarnRemoteMessage &message) {
        return std::get<QByteArray>(SarnRemoteCodec::encode(message)).size();
    };

    SarnRemoteConnection &first = *loopback.connections[0];
    first.setOutputLimit(limit);
    first.send(large);
    for (int i = 0; i < 3; ++i)
        first.send(pong);
    const qint64 expected = frameSize(large) + 3 * frameSize(pong);
    qint64 read = 0;
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            read += reading->readAll().size();
            return read >= expected || loopback.closed[0];
        },
        10000));
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(loopback.closed[0]) << "a phone reading the large frame was dropped";

    SarnRemoteConnection &second = *loopback.connections[1];
    second.setOutputLimit(limit);
    second.send(large);
    SarnRemoteMessage big = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Error);
    big.errorMessage = QString(512 * 1024, u'x');
    for (int sent = 0; sent < 2000 && !loopback.closed[1]; ++sent) {
        second.send(big);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(sarn::test::waitUntil([&] { return bool(loopback.closed[1]); }, 5000));
}

TEST(RemoteConnection, SendsNothingOfAMessageItCannotWrite)
{
    Loopback loopback;
    auto phone = loopback.dial();
    SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::ViewerState);
    message.viewer = SarnRemoteViewerState{};
    message.viewer->aspectRatio = std::numeric_limits<double>::infinity();
    loopback.connections[0]->send(message);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return bool(loopback.closed[0]); }, 5000));
    EXPECT_EQ(phone->bytesAvailable(), 0);
}

} // namespace remoteconnection_test
