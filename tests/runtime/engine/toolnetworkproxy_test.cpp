// The tool network proxy on loopback, with raw sockets on both sides: it refuses this computer
// before any connection is made, answers garbage and heads too large or too slow without
// falling over, caps its connections, and passes bytes both ways for what it lets through, on
// its own or through a proxy further on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace toolnetworkproxy_test {

constexpr int kWaitMs = 5000;

// Reads what comes within the time-out; -1 on failure, 0 at the end.
qsizetype readSome(int socket, QByteArray &into, int timeoutMs)
{
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return -1;
    char bytes[65536];
    const ssize_t got = ::recv(socket, bytes, sizeof(bytes), 0);
    if (got > 0)
        into.append(bytes, got);
    return got;
}

bool sendAll(int socket, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t sent = ::send(socket, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes = bytes.sliced(sent);
    }
    return true;
}

// A client of the proxy.
class Client
{
public:
    explicit Client(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        m_connected =
            ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~Client() { ::close(m_socket); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    bool isConnected() const { return m_connected; }
    bool send(const QByteArray &bytes) { return sendAll(m_socket, bytes); }
    void endSending() { ::shutdown(m_socket, SHUT_WR); }

    // One answer: its head and, by its Content-Length or chunks, its body; empty when the
    // connection ended first.
    QByteArray readAnswer()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = m_buffer.first(end + 4);
                qsizetype length = 0;
                if (head.contains("Transfer-Encoding: chunked")) {
                    const qsizetype last = m_buffer.indexOf("\r\n0\r\n\r\n", end);
                    if (last >= 0)
                        length = last + 7 - (end + 4);
                    else
                        length = -1;
                } else if (const qsizetype at = head.indexOf("Content-Length: "); at >= 0) {
                    length = head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
                }
                if (length >= 0 && m_buffer.size() >= end + 4 + length) {
                    const QByteArray answer = m_buffer.first(end + 4 + length);
                    m_buffer.remove(0, answer.size());
                    return answer;
                }
            }
            if (readSome(m_socket, m_buffer, kWaitMs) <= 0)
                return {};
        }
    }

    // Everything until the proxy closes the connection (or the time-out passes).
    QByteArray readUntilClosed()
    {
        while (readSome(m_socket, m_buffer, kWaitMs) > 0) {
        }
        return std::exchange(m_buffer, {});
    }

    // Whether the proxy closed the connection without another byte.
    bool isClosedByProxy() { return readUntilClosed().isEmpty() && m_closed(); }

private:
    bool m_closed()
    {
        char byte;
        return ::recv(m_socket, &byte, 1, MSG_DONTWAIT) == 0;
    }

    int m_socket = -1;
    bool m_connected = false;
    QByteArray m_buffer;
};

// A server on loopback, each connection served on a thread of its own by the handler; it counts
// its connections and keeps what each handler noted.
class Server
{
public:
    using Handler = std::function<void(int socket, Server &server)>;

    explicit Server(Handler handler)
        : m_handler(std::move(handler))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        ::listen(m_listener, 64);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] {
            for (;;) {
                pollfd entry{m_listener, POLLIN, 0};
                if (::poll(&entry, 1, 50) < 0 || m_stopping)
                    return;
                if (!(entry.revents & POLLIN))
                    continue;
                const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (socket < 0)
                    continue;
                ++m_connections;
                const std::lock_guard lock(m_mutex);
                m_threads.emplace_back([this, socket] {
                    m_handler(socket, *this);
                    ::close(socket);
                });
            }
        });
    }

    ~Server()
    {
        m_stopping = true;
        m_acceptor.join();
        for (std::thread &thread : m_threads)
            thread.join();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }
    int connections() const { return m_connections; }
    // The count goes up when the acceptor takes a connection off the listener's queue, which
    // may be after the proxy has connected, refused and closed it again: wait for it.
    bool waitForConnections(int count) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_connections < count && std::chrono::steady_clock::now() < giveUp) {
            // A poll of the count: the acceptor thread has nothing to signal it with.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_connections >= count;
    }
    void note(const QByteArray &text)
    {
        const std::lock_guard lock(m_mutex);
        m_notes.append(text);
    }
    QList<QByteArray> notes()
    {
        const std::lock_guard lock(m_mutex);
        return m_notes;
    }

private:
    Handler m_handler;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    QList<QByteArray> m_notes;
};

// Notes each request's head and answers it, until the client closes.
Server::Handler answering(const QByteArray &answer)
{
    return [answer](int socket, Server &server) {
        QByteArray received;
        for (;;) {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = received.first(end + 4);
                qsizetype length = 0;
                if (const qsizetype at = head.indexOf("Content-Length: "); at >= 0)
                    length = head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
                if (received.size() >= end + 4 + length) {
                    server.note(received.first(end + 4 + length));
                    received.remove(0, end + 4 + length);
                    if (!sendAll(socket, answer) || head.contains("Connection: close"))
                        return;
                    continue;
                }
            }
            if (readSome(socket, received, kWaitMs) <= 0)
                return;
        }
    };
}

// Sends back what it reads, until the client ends.
void echoing(int socket, Server &)
{
    QByteArray bytes;
    while (readSome(socket, bytes, kWaitMs) > 0) {
        if (!sendAll(socket, bytes))
            return;
        bytes.clear();
    }
}

// A proxy further on: notes the head it is sent, answers a CONNECT 200 and echoes, answers the
// rest "hello".
void proxyingFurther(int socket, Server &server)
{
    QByteArray received;
    while (received.indexOf("\r\n\r\n") < 0)
        if (readSome(socket, received, kWaitMs) <= 0)
            return;
    server.note(received);
    if (received.startsWith("CONNECT ")) {
        sendAll(socket, "HTTP/1.1 200 Connection established\r\n\r\n");
        echoing(socket, server);
        return;
    }
    sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
}

class ToolNetworkProxy : public testing::Test
{
protected:
    // A proxy that knows sarn-private.test (this computer) and sarn-public.test (this computer
    // too, but the given port on it is let through as if public).
    std::unique_ptr<sarn::ToolNetworkProxy> startProxy(std::optional<quint16> publicPort,
                                                       sarn::ToolNetworkLimits limits = {},
                                                       std::optional<quint16> furtherPort = {})
    {
        sarn::ToolNetworkProxy::Options options;
        options.limits = limits;
        options.seams.hosts.insert(u"sarn-private.test"_s, {QHostAddress(u"127.0.0.1"_s)});
        options.seams.hosts.insert(u"sarn-public.test"_s, {QHostAddress(u"127.0.0.1"_s)});
        if (publicPort)
            options.seams.publicEndpoints.append({QHostAddress(u"127.0.0.1"_s), *publicPort});
        if (furtherPort)
            options.upstream = sarn::ToolNetworkUpstream{"127.0.0.1", *furtherPort};
        auto proxy = std::make_unique<sarn::ToolNetworkProxy>(options);
        EXPECT_TRUE(proxy->start());
        EXPECT_NE(proxy->port(), 0);
        return proxy;
    }

    Server m_trap{[](int, Server &) {}};
    Server m_hello{answering("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"
                             "Connection: keep-alive\r\n\r\nhello")};
};

TEST_F(ToolNetworkProxy, refusesAConnectToThisComputerWithoutConnecting)
{
    const auto proxy = startProxy(m_hello.port());
    const QByteArray port = QByteArray::number(m_trap.port());
    const QByteArray targets[] = {
        "127.0.0.1:" + port,
        "127.1:" + port,
        "0x7f.0.0.1:" + port,
        "2130706433:" + port,
        "localhost:" + port,
        "[::1]:" + port,
        "[::ffff:127.0.0.1]:" + port,
        "[::]:" + port,
        "0.0.0.0:" + port,
        "sarn-private.test:" + port,
        "sarn-private.test.:" + port,
        // The port let through is on this computer; the trap's is not.
        "sarn-public.test:" + port,
    };
    for (const QByteArray &target : targets) {
        Client client(proxy->port());
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(client.send("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n"));
        const QByteArray answer = client.readUntilClosed();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 403 Forbidden\r\n")) << target.constData();
    }
    // A forwarded request to a refused name ends without an answer.
    Client client(proxy->port());
    ASSERT_TRUE(client.send("GET http://sarn-private.test:" + port +
                            "/secret?token=x HTTP/1.1\r\n"
                            "Host: sarn-private.test:" +
                            port + "\r\n\r\n"));
    EXPECT_TRUE(client.isClosedByProxy());
    EXPECT_EQ(m_trap.connections(), 0);
    EXPECT_EQ(proxy->refusedCount(), int(std::size(targets)) + 1);
}

TEST_F(ToolNetworkProxy, answersGarbageAndKeepsServing)
{
    sarn::ToolNetworkLimits limits;
    limits.headTimeoutMs = 500;
    const auto proxy = startProxy(m_hello.port(), limits);
    const QByteArray garbage[] = {
        "HELLO\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: sarn-public.test\r\n\r\n",
        "GET https://sarn-public.test/ HTTP/1.1\r\n\r\n",
        "GET http://sarn-public.test/ HTTP/9.9\r\n\r\n",
        "GET http://sarn-public.test/ HTTP/1.1\r\nno colon\r\n\r\n",
        "GET http://sarn-public.test/ HTTP/1.1\r\nX: a\r\n folded\r\n\r\n",
        "POST http://sarn-public.test/ HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
        "POST http://sarn-public.test/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\n"
        "Content-Length: 4\r\n\r\n",
        "CONNECT sarn-public.test HTTP/1.1\r\n\r\n",
        "CONNECT [::1 HTTP/1.1\r\n\r\n",
        "CONNECT user@sarn-public.test:443 HTTP/1.1\r\n\r\n",
        QByteArray("GET http://sarn-public.test/ HTTP/1.1\r\nX: ") + '\0' + "\r\n\r\n",
        QByteArray(3000, '\xff') + "\r\n\r\n",
    };
    for (const QByteArray &bytes : garbage) {
        Client client(proxy->port());
        ASSERT_TRUE(client.send(bytes));
        const QByteArray answer = client.readUntilClosed();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 Bad Request\r\n"))
            << bytes.left(60).toStdString() << " → " << answer.left(40).toStdString();
    }
    // Random bytes, with and without an end of head, and sent in pieces.
    std::mt19937 random(20260);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(qsizetype(random() % 3000 + 1), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random() % 256);
        if (round % 2)
            bytes += "\r\n\r\n";
        Client client(proxy->port());
        for (qsizetype at = 0; at < bytes.size(); at += 500)
            client.send(bytes.mid(at, 500));
        client.endSending();
        const QByteArray answer = client.readUntilClosed();
        EXPECT_TRUE(answer.isEmpty() || answer.startsWith("HTTP/1.1 4")) << round;
    }
    // Blank lines alone, then the end; a client that comes and goes at once.
    {
        Client client(proxy->port());
        ASSERT_TRUE(client.send("\r\n\r\n\r\n"));
        client.endSending();
        EXPECT_TRUE(client.isClosedByProxy());
    }
    for (int round = 0; round < 20; ++round)
        Client(proxy->port()).isConnected();
    EXPECT_EQ(m_hello.connections(), 0);

    Client client(proxy->port());
    ASSERT_TRUE(client.send("GET http://sarn-public.test:" + QByteArray::number(m_hello.port()) +
                            "/after HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_TRUE(client.readAnswer().endsWith("\r\n\r\nhello"));
}

TEST_F(ToolNetworkProxy, answersAHeadTooLargeOrTooSlowAndCloses)
{
    sarn::ToolNetworkLimits limits;
    limits.headTimeoutMs = 300;
    const auto proxy = startProxy(m_hello.port(), limits);
    const QByteArray start =
        "GET http://sarn-public.test:" + QByteArray::number(m_hello.port()) + "/ HTTP/1.1\r\n";
    {
        Client client(proxy->port());
        client.send(start + "X-Large: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n");
        EXPECT_TRUE(client.readUntilClosed().startsWith("HTTP/1.1 431 "));
    }
    {
        // A head that never ends, in one endless line.
        Client client(proxy->port());
        client.send(QByteArray(1024 * 1024, 'G'));
        EXPECT_TRUE(client.readUntilClosed().startsWith("HTTP/1.1 431 "));
    }
    {
        Client client(proxy->port());
        ASSERT_TRUE(client.send(start + "X-Slow: "));
        // Answered at the head's deadline, well before the client would give up reading.
        EXPECT_TRUE(client.readUntilClosed().startsWith("HTTP/1.1 408 "));
    }
    EXPECT_EQ(m_hello.connections(), 0);
}

TEST_F(ToolNetworkProxy, forwardsRequestsToWhatItLetsThroughOnOneClientConnection)
{
    const auto proxy = startProxy(m_hello.port());
    const QByteArray authority = "sarn-public.test:" + QByteArray::number(m_hello.port());
    Client client(proxy->port());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(client.send("GET http://" + authority + "/page?n=" + QByteArray::number(round) +
                                " HTTP/1.1\r\nHost: " + authority +
                                "\r\nProxy-Connection: keep-alive\r\nAccept: */*\r\n\r\n"));
        const QByteArray answer = client.readAnswer();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
        EXPECT_TRUE(answer.contains("\r\nConnection: keep-alive\r\n")) << answer.toStdString();
        EXPECT_TRUE(answer.endsWith("\r\n\r\nhello")) << answer.toStdString();
    }
    ASSERT_TRUE(client.send("POST http://" + authority + "/upload HTTP/1.1\r\nHost: " + authority +
                            "\r\nContent-Length: 10\r\n\r\n0123456789"));
    EXPECT_TRUE(client.readAnswer().endsWith("hello"));
    const QList<QByteArray> heads = m_hello.notes();
    ASSERT_EQ(heads.size(), 4);
    EXPECT_EQ(heads[0], "GET /page?n=0 HTTP/1.1\r\nHost: " + authority +
                            "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(heads[3].startsWith("POST /upload HTTP/1.1\r\n"));
    EXPECT_TRUE(heads[3].endsWith("\r\n\r\n0123456789"));
    // One connection to the server for each request: each is judged and connected anew.
    EXPECT_EQ(m_hello.connections(), 4);
    EXPECT_EQ(proxy->refusedCount(), 0);
}

TEST_F(ToolNetworkProxy, passesChunkedAnswersAndInterimOnesThrough)
{
    Server chunked(answering("HTTP/1.1 100 Continue\r\n\r\n"
                             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"));
    const auto proxy = startProxy(chunked.port());
    const QByteArray authority = "sarn-public.test:" + QByteArray::number(chunked.port());
    Client client(proxy->port());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(client.send("GET http://" + authority + "/ HTTP/1.1\r\nHost: " + authority +
                                "\r\n\r\n"));
        EXPECT_EQ(client.readAnswer(), "HTTP/1.1 100 Continue\r\n\r\n");
        const QByteArray answer = client.readAnswer();
        EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                          "Connection: keep-alive\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    }
}

TEST_F(ToolNetworkProxy, tunnelsToWhatItLetsThrough)
{
    Server echo(echoing);
    const auto proxy = startProxy(echo.port());
    Client client(proxy->port());
    const QByteArray authority = "sarn-public.test:" + QByteArray::number(echo.port());
    ASSERT_TRUE(
        client.send("CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n"));
    EXPECT_EQ(client.readAnswer(), "HTTP/1.1 200 Connection Established\r\n\r\n");
    const QByteArray large(300 * 1024, 'z');
    ASSERT_TRUE(client.send("ping" + large));
    client.endSending();
    EXPECT_EQ(client.readUntilClosed(), "ping" + large);
    EXPECT_EQ(echo.connections(), 1);
}

TEST_F(ToolNetworkProxy, chainsThroughAProxyFurtherOnWithTheAddressItChecked)
{
    Server further(proxyingFurther);
    const auto proxy = startProxy(quint16(4242), {}, further.port());
    {
        Client client(proxy->port());
        ASSERT_TRUE(client.send("CONNECT sarn-public.test:4242 HTTP/1.1\r\n"
                                "Host: sarn-public.test:4242\r\n\r\n"));
        EXPECT_EQ(client.readAnswer(), "HTTP/1.1 200 Connection Established\r\n\r\n");
        ASSERT_TRUE(client.send("through"));
        client.endSending();
        EXPECT_EQ(client.readUntilClosed(), "through");
    }
    {
        Client client(proxy->port());
        ASSERT_TRUE(client.send("GET http://sarn-public.test:4242/x HTTP/1.1\r\n"
                                "Host: sarn-public.test:4242\r\n\r\n"));
        EXPECT_TRUE(client.readAnswer().endsWith("hello"));
    }
    {
        // Refused here, so the proxy further on is sent nothing of it (it is reached first, so
        // that nothing is looked up while it is not there).
        Client client(proxy->port());
        ASSERT_TRUE(client.send("CONNECT sarn-private.test:4343 HTTP/1.1\r\n\r\n"));
        EXPECT_TRUE(client.readUntilClosed().startsWith("HTTP/1.1 403 "));
    }
    const QList<QByteArray> heads = further.notes();
    ASSERT_EQ(heads.size(), 2);
    EXPECT_EQ(heads[0], "CONNECT 127.0.0.1:4242 HTTP/1.1\r\nHost: 127.0.0.1:4242\r\n\r\n");
    EXPECT_EQ(heads[1], "GET http://127.0.0.1:4242/x HTTP/1.1\r\nHost: sarn-public.test:4242\r\n"
                        "Connection: close\r\n\r\n");
    EXPECT_TRUE(further.waitForConnections(3));
    EXPECT_EQ(further.connections(), 3);
}

TEST_F(ToolNetworkProxy, answersBadGatewayWhenNothingIsFurtherOn)
{
    // The trap's port, closed once the trap is gone: a proxy further on that is offline.
    quint16 closedPort = 0;
    {
        Server gone{[](int, Server &) {}};
        closedPort = gone.port();
    }
    const auto proxy = startProxy(quint16(4242), {}, closedPort);
    Client client(proxy->port());
    ASSERT_TRUE(client.send("CONNECT sarn-public.test:4242 HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(client.readUntilClosed().startsWith("HTTP/1.1 502 "));
}

TEST_F(ToolNetworkProxy, capsItsConnectionsAndEndsThemWhenStopped)
{
    sarn::ToolNetworkLimits limits;
    limits.maxConnections = 2;
    auto proxy = startProxy(m_hello.port(), limits);
    Client first(proxy->port());
    Client second(proxy->port());
    QElapsedTimer waited;
    waited.start();
    while (proxy->activeCount() < 2 && waited.elapsed() < kWaitMs)
        // Polls the proxy's own threads, which no event loop of this test reports on.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(proxy->activeCount(), 2);
    Client third(proxy->port());
    EXPECT_TRUE(third.readUntilClosed().startsWith("HTTP/1.1 503 "));

    // Stopping ends the open connections rather than waiting for their 5-minute idle time-out.
    waited.restart();
    proxy->stop();
    EXPECT_LT(waited.elapsed(), 60000);
    EXPECT_EQ(proxy->activeCount(), 0);
    EXPECT_TRUE(first.isClosedByProxy());
    EXPECT_TRUE(second.isClosedByProxy());
}

TEST(ToolNetworkTestSeams, areReadFromAHostsFileAndLoopbackEndpointsOnly)
{
    const auto hosts = sarn::parseHostsText("# a comment\n"
                                            "127.0.0.1 Sarn-Private.test alias.test # trailing\n"
                                            "::1\tsarn-private6.test\n"
                                            "not-an-address name.test\n"
                                            "10.0.0.1\n"
                                            "192.0.2.7 alias.test.\n");
    EXPECT_EQ(hosts.value(u"sarn-private.test"_s), QList{QHostAddress(u"127.0.0.1"_s)});
    EXPECT_EQ(hosts.value(u"sarn-private6.test"_s), QList{QHostAddress(u"::1"_s)});
    EXPECT_EQ(hosts.value(u"alias.test"_s),
              (QList{QHostAddress(u"127.0.0.1"_s), QHostAddress(u"192.0.2.7"_s)}));
    EXPECT_FALSE(hosts.contains(u"name.test"_s));
    EXPECT_EQ(hosts.size(), 3);

    const auto endpoints = sarn::parsePublicEndpoints(
        u"127.0.0.1:8080, [::1]:9090,10.0.0.1:80,127.0.0.1:0,x:1,127.0.0.2:70000"_s);
    EXPECT_EQ(endpoints, (QList<sarn::ToolNetworkEndpoint>{{QHostAddress(u"127.0.0.1"_s), 8080},
                                                           {QHostAddress(u"::1"_s), 9090}}));
}

TEST(ToolNetworkRoute, connectsOnlyToTheAddressesItJudged)
{
    sarn::ToolNetworkTestSeams seams;
    seams.hosts.insert(u"mixed.test"_s,
                       {QHostAddress(u"10.0.0.1"_s), QHostAddress(u"93.184.216.34"_s),
                        QHostAddress(u"127.0.0.1"_s)});
    seams.hosts.insert(u"private.test"_s, {QHostAddress(u"192.168.1.1"_s)});
    seams.hosts.insert(u"allowed.test"_s, {QHostAddress(u"127.0.0.1"_s)});
    seams.publicEndpoints.append({QHostAddress(u"127.0.0.1"_s), 8080});
    using Outcome = sarn::ProxyRoute::Outcome;

    const auto mixed = sarn::routeToolConnection("mixed.test", 443, seams);
    EXPECT_EQ(mixed.outcome, Outcome::Connect);
    EXPECT_EQ(mixed.addresses, QList{QHostAddress(u"93.184.216.34"_s)});

    const auto refused = sarn::routeToolConnection("private.test", 443, seams);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.refusedKind, sarn::NetworkAddressKind::Private);
    EXPECT_EQ(refused.refusedAddress, u"192.168.1.1"_s);

    EXPECT_EQ(sarn::routeToolConnection("allowed.test", 8080, seams).outcome, Outcome::Connect);
    EXPECT_EQ(sarn::routeToolConnection("allowed.test", 8081, seams).outcome, Outcome::Refused);
    EXPECT_EQ(sarn::routeToolConnection("127.0.0.1", 8080, seams).outcome, Outcome::Connect);
    EXPECT_EQ(sarn::routeToolConnection("::ffff:127.0.0.1", 8080, seams).outcome, Outcome::Connect);
    EXPECT_EQ(sarn::routeToolConnection("printer.local", 80, seams).outcome, Outcome::Refused);
    EXPECT_EQ(sarn::routeToolConnection("localhost", 8080, seams).outcome, Outcome::Refused);
    EXPECT_EQ(sarn::routeToolConnection("93.184.216.34", 443, {}).addresses,
              QList{QHostAddress(u"93.184.216.34"_s)});
    seams.hosts.insert(u"nothing.test"_s, {});
    EXPECT_EQ(sarn::routeToolConnection("nothing.test", 443, seams).outcome, Outcome::Unresolved);
}

} // namespace toolnetworkproxy_test
