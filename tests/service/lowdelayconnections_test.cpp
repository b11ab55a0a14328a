// Nagle's algorithm is turned off on the connections that are sending to the request's peer, and
// only on those: a request with a body through SarnDesktopCall gets it on its own connection while
// the body goes up. The peer is a server on 127.0.0.1 that takes connections and never reads
// them, with a small receive buffer, so a sender's bytes stay queued.
#include "support/eventloopwait.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <service/desktopcall.h>
#include <service/lowdelayconnections.h>
#include <service/serviceclock.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace lowdelayconnections_test {

using sarn::test::waitUntil;

// Takes connections and leaves them unread until it goes.
class UnreadServer : public QTcpServer
{
public:
    UnreadServer()
    {
        listen(QHostAddress::LocalHost);
        // Taken connections inherit it: a few kilobytes, and the sender's queue stays full.
        const int bytes = 4096;
        setsockopt(int(socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    ~UnreadServer() override
    {
        for (const qintptr descriptor : m_taken)
            ::close(int(descriptor));
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/upload"_s.arg(serverPort())); }

protected:
    void incomingConnection(qintptr descriptor) override { m_taken.append(descriptor); }

private:
    QList<qintptr> m_taken;
};

bool sendsWithoutDelay(int descriptor)
{
    int on = 0;
    socklen_t length = sizeof on;
    return getsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on != 0;
}

// This process's connections to the port.
QList<int> connectionsTo(quint16 port)
{
    QList<int> found;
    for (const QString &name :
         QDir(u"/proc/self/fd"_s)
             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int descriptor = name.toInt();
        if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == port)
            found.append(descriptor);
    }
    return found;
}

// A connection to the server, with as many bytes sent as the kernel takes when busy.
std::unique_ptr<QTcpSocket> connection(const UnreadServer &server, bool busy)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
    EXPECT_TRUE(
        waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 10000));
    const QByteArray piece(64 * 1024, 'x');
    while (busy && ::send(int(socket->socketDescriptor()), piece.constData(), piece.size(),
                          MSG_DONTWAIT) > 0) {
    }
    return socket;
}

TEST(LowDelayConnections, onlyConnectionsSendingToThePeerLoseTheirDelay)
{
    UnreadServer server;
    UnreadServer other;
    const struct
    {
        const char *name;
        const UnreadServer &to;
        bool busy;
        QString peer; // %1: the server's port
        bool withoutDelay;
    } cases[] = {
        {"sending to the peer's address", server, true, u"http://127.0.0.1:%1/"_s, true},
        {"sending to the peer's host name", server, true, u"http://localhost:%1/"_s, true},
        {"idle, to the peer", server, false, u"http://127.0.0.1:%1/"_s, false},
        {"sending to another port", other, true, u"http://127.0.0.1:%1/"_s, false},
    };
    for (const auto &row : cases) {
        const std::unique_ptr<QTcpSocket> socket = connection(row.to, row.busy);
        ASSERT_FALSE(sendsWithoutDelay(int(socket->socketDescriptor()))) << row.name;
        sarn::sendWithoutDelayTo(QUrl(row.peer.arg(server.serverPort())));
        EXPECT_EQ(sendsWithoutDelay(int(socket->socketDescriptor())), row.withoutDelay) << row.name;
    }
}

// Bytes made as they are read, so a large body costs no memory.
class MadeBytes : public QIODevice
{
public:
    explicit MadeBytes(qint64 size)
        : m_size(size)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 length = std::min(maxSize, m_size - pos());
        std::memset(data, 'x', size_t(std::max<qint64>(length, 0)));
        return length;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
};

TEST(LowDelayConnections, aRequestBodyGoesUpWithoutDelay)
{
    UnreadServer server;
    QNetworkAccessManager network;
    SarnManualServiceClock clock;
    auto context = std::make_unique<QObject>();
    SarnDesktopCall::start(network, clock, QNetworkRequest(server.url()), "PUT",
                           SarnReplyKind::Acknowledgement, std::nullopt,
                           std::make_unique<MadeBytes>(64 * 1024 * 1024), {}, context.get(),
                           [](const SarnHttpOutcome &) {});
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<int> found = connectionsTo(server.serverPort());
            return found.size() == 1 && sendsWithoutDelay(found.first());
        },
        20000));
    context.reset(); // ends the exchange
}

} // namespace lowdelayconnections_test
