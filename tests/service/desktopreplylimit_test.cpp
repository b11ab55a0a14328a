// Replies are read only up to the limit of their route's kind: a reply that announces more, or
// brings more, fails as the transport's failure with words that say so, and the client stops
// reading it there (the server gets to send little more than the limit, and sees the connection
// closed); one within its kind's limit is read whole, even when it is larger than another kind
// takes. The replies come from a bare server on 127.0.0.1 that makes them as it sends them. And
// while the call has not read what came, the network's own thread holds little of the reply,
// however fast the server sends: a server of its own thread sends while this thread reads
// nothing, and counts what the client's side took off its socket.
#include "support/eventloopwait.h"
#include "support/streamingreplyserver.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <service/desktopaccountclient.h>
#include <service/desktopcall.h>
#include <service/serviceclock.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using Kind = SarnDesktopAccountError::Kind;

namespace desktopreplylimit_test {

using sarn::test::StreamingReplyServer;
using sarn::test::waitUntil;

constexpr qint64 mebibyte = 1024 * 1024;
// What may be on its way when the client stops reading: the server's own backlog, the sockets'
// buffers and the network's buffer of the reply.
constexpr qint64 inFlight = 32 * mebibyte;

enum class Route { AccountSnapshot, ToolUpdate };

std::optional<quint16> portOf(int descriptor, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    auto *raw = reinterpret_cast<sockaddr *>(&address);
    if ((peer ? getpeername(descriptor, raw, &length) : getsockname(descriptor, raw, &length)) !=
            0 ||
        address.sin_family != AF_INET)
        return std::nullopt;
    return ntohs(address.sin_port);
}

// This process's descriptor of the connection from local to peer on 127.0.0.1: the client's end,
// which the network's thread reads.
int descriptorOf(quint16 local, quint16 peer)
{
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const dirent *entry = readdir(descriptors)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && portOf(int(descriptor), false) == local &&
            portOf(int(descriptor), true) == peer)
            found = int(descriptor);
    }
    closedir(descriptors);
    return found;
}

// Answers one request with a chunked reply of bodyBytes, from a thread of its own. Once told to
// go it sends as fast as the client's side takes it, until the connection is full (the client's
// side reads no more), the client's side has taken more than enough to tell, or all is sent;
// then it says how much the client's side took off its socket, and sends the rest until the
// client goes.
class StallingReplyServer
{
public:
    explicit StallingReplyServer(qint64 bodyBytes)
        : m_bodyBytes(bodyBytes)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_listener < 0 ||
            bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(m_listener, 1) != 0)
            return;
        m_port = portOf(m_listener, false).value_or(0);
        m_thread = std::thread([this] { serve(); });
    }
    ~StallingReplyServer()
    {
        go();
        // Ends a wait for a connection or for room to send.
        shutdown(m_listener, SHUT_RDWR);
        if (const int connection = m_connection.load(); connection >= 0)
            shutdown(connection, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }

    QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    bool requestArrived() const { return m_requestArrived; }
    void go()
    {
        const std::lock_guard lock(m_mutex);
        m_go = true;
        m_changed.notify_all();
    }
    // Blocks this thread until the server has stopped to look, or it gave up; answers how many
    // bytes the client's side took off its socket by then (-1 when it could not tell).
    qint64 takenWhenStopped(std::chrono::seconds giveUp)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, giveUp, [this] { return m_stopped; });
        return m_stopped ? m_taken : -1;
    }

    // More than the network's thread takes while the call reads nothing, when its buffer holds.
    static constexpr qint64 enoughToTell = 8 * 1024 * 1024;
    static constexpr int fullTriesToTell = 2000;

private:
    void serve()
    {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return stop(-1);
        m_connection = connection;
        const int clientSide = descriptorOf(portOf(connection, true).value_or(0), m_port);
        // The request: its head, then the body its length announces.
        QByteArray request;
        char piece[4096];
        while (!requestComplete(request)) {
            const ssize_t got = recv(connection, piece, sizeof piece, 0);
            if (got <= 0)
                return stop(-1);
            request.append(piece, got);
        }
        m_requestArrived = true;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_go; });
        }
        QByteArray pending = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Chunks of a common server's size: Qt reads a chunk through once it has begun it.
        constexpr qint64 chunkBytes = 64 * 1024;
        const QByteArray chunk = "10000\r\n" + QByteArray(chunkBytes, 'x') + "\r\n";
        qint64 bodySent = 0;
        qint64 sent = 0;
        int fullTries = 0;
        bool looking = clientSide >= 0;
        if (looking)
            fcntl(connection, F_SETFL, fcntl(connection, F_GETFL) | O_NONBLOCK);
        else
            stop(-1);
        for (;;) {
            if (pending.isEmpty()) {
                if (bodySent >= m_bodyBytes)
                    break;
                pending = chunk;
                bodySent += chunkBytes;
            }
            const ssize_t wrote =
                send(connection, pending.constData(), pending.size(), MSG_NOSIGNAL);
            const bool full = wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (wrote < 0 && !full)
                break; // the client went
            if (wrote > 0) {
                sent += wrote;
                pending.remove(0, wrote);
            }
            // Full for good only once the reader, given the processor, still makes no room.
            fullTries = full ? fullTries + 1 : 0;
            if (full && fullTries < fullTriesToTell) {
                std::this_thread::yield();
                continue;
            }
            if (looking) {
                int unsent = 0;
                int unread = 0;
                const bool told = ioctl(connection, SIOCOUTQNSD, &unsent) == 0 &&
                                  ioctl(clientSide, FIONREAD, &unread) == 0;
                // Bytes passing from one queue to the other between the two looks count in
                // both: what comes out is never more than was taken.
                const qint64 taken = told ? std::max<qint64>(0, sent - unsent - unread) : -1;
                if (full || !told || taken > enoughToTell ||
                    (pending.isEmpty() && bodySent >= m_bodyBytes)) {
                    stop(taken);
                    looking = false;
                    fcntl(connection, F_SETFL, fcntl(connection, F_GETFL) & ~O_NONBLOCK);
                }
            }
        }
        if (looking)
            stop(-1);
        if (bodySent >= m_bodyBytes && pending.isEmpty())
            send(connection, "0\r\n\r\n", 5, MSG_NOSIGNAL);
        m_connection = -1;
        close(connection);
    }

    static bool requestComplete(const QByteArray &request)
    {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        qint64 length = 0;
        for (const QByteArray &line : request.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        return request.size() >= headEnd + 4 + length;
    }

    void stop(qint64 taken)
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        m_taken = taken;
        m_changed.notify_all();
    }

    const qint64 m_bodyBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<int> m_connection = -1;
    std::atomic<bool> m_requestArrived = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_go = false;
    bool m_stopped = false;
    qint64 m_taken = -1;
    std::thread m_thread;
};

struct LimitCase
{
    const char *name;
    Route route;
    StreamingReplyServer::Reply reply;
    // Empty: the call answers its record.
    std::optional<Kind> kind;
    QString description;
};

class DesktopReplyLimit : public testing::Test
{
protected:
    // The call's result: empty for a record, else the error's kind and text.
    std::optional<std::pair<Kind, QString>> run(Route route, qsizetype *htmlSize)
    {
        start(route, m_server.baseURL(), htmlSize);
        EXPECT_TRUE(waitUntil([&] { return m_outcome.has_value(); }, 60000)) << "no answer";
        return m_outcome.value_or(std::pair(Kind::MissingToken, u"no answer"_s));
    }

    void start(Route route, const QUrl &baseURL, qsizetype *htmlSize)
    {
        m_outcome.reset();
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = baseURL;
        endpoint.network = &m_network;
        endpoint.clock = &m_clock;
        const SarnDesktopAccountClient client(endpoint);
        const auto take = [this](const auto &result) {
            auto &outcome = m_outcome;
            if (result.ok())
                outcome.emplace();
            else
                outcome.emplace(
                    std::pair(result.error().kind(), result.error().errorDescription()));
        };
        if (route == Route::ToolUpdate) {
            client.updateSarn(
                u"token"_s, {}, &m_context,
                [take, htmlSize](const SarnDesktopResult<SarnDesktopUpdateSarnResponse> &result) {
                    if (result.ok())
                        *htmlSize = result.value().html.size();
                    take(result);
                });
        } else {
            client.fetchAccount(u"token"_s, 8, std::nullopt, &m_context,
                                [take](const auto &result) { take(result); });
        }
    }

    std::optional<std::optional<std::pair<Kind, QString>>> m_outcome;

    StreamingReplyServer m_server;
    bool m_listening = m_server.listen();
    SarnManualServiceClock m_clock;
    QNetworkAccessManager m_network;
    QObject m_context;
};

TEST_F(DesktopReplyLimit, readsARepliesOnlyUpToItsRoutesLimit)
{
    ASSERT_TRUE(m_listening);
    constexpr qint64 huge = 3'900'000'000;
    const qint64 record = sarn::replyByteLimit(SarnReplyKind::Record);
    const qint64 tool = sarn::replyByteLimit(SarnReplyKind::ToolRecord);
    const QString recordTooLarge =
        u"The service's answer was larger than 4 MB, more than this request takes."_s;
    const QString toolTooLarge =
        u"The service's answer was larger than 64 MB, more than this request takes."_s;
    const LimitCase cases[] = {
        {"a record of gigabytes announced",
         Route::AccountSnapshot,
         {200, huge, true, "{\"a\":\"", "\"}"},
         Kind::Transport,
         recordTooLarge},
        {"a record of gigabytes chunked",
         Route::AccountSnapshot,
         {200, huge, false, "{\"a\":\"", "\"}"},
         Kind::Transport,
         recordTooLarge},
        {"a refusal of gigabytes",
         Route::AccountSnapshot,
         {500, huge, false, "{\"error\":\"", "\"}"},
         Kind::Transport,
         recordTooLarge},
        {"a record one byte over its limit",
         Route::AccountSnapshot,
         {200, record + 1, false, "{\"a\":\"", "\"}"},
         Kind::Transport,
         recordTooLarge},
        // Read whole, and found to be no account snapshot.
        {"a record at its limit",
         Route::AccountSnapshot,
         {200, record, false, "{\"a\":\"", "\"}"},
         Kind::InvalidResponse,
         u"The Sarn.Kelm account response was unexpected."_s},
        {"a tool of gigabytes announced",
         Route::ToolUpdate,
         {200, huge, true, "{\"html\":\"", "\"}"},
         Kind::Transport,
         toolTooLarge},
        {"a tool of gigabytes chunked",
         Route::ToolUpdate,
         {200, huge, false, "{\"html\":\"", "\"}"},
         Kind::Transport,
         toolTooLarge},
        {"a tool larger than a record takes",
         Route::ToolUpdate,
         {200, 2 * record, false, "{\"html\":\"", "\"}"},
         std::nullopt,
         {}},
    };
    ASSERT_GT(tool, 2 * record);
    for (const LimitCase &row : cases) {
        SCOPED_TRACE(row.name);
        const qint64 sentBefore = m_server.bodyBytesSent();
        m_server.setReply(row.reply);
        qsizetype htmlSize = -1;
        const auto outcome = run(row.route, &htmlSize);
        if (!row.kind) {
            EXPECT_FALSE(outcome.has_value()) << outcome->second.toStdString();
            EXPECT_EQ(htmlSize, row.reply.bodyBytes - qsizetype(sizeof("{\"html\":\"\"}") - 1));
            continue;
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->first, *row.kind);
        EXPECT_EQ(outcome->second, row.description);
        if (outcome->first != Kind::Transport)
            continue;
        const qint64 limit = row.route == Route::ToolUpdate ? tool : record;
        EXPECT_LE(m_server.bodyBytesSent() - sentBefore, limit + inFlight)
            << "the client read on past its limit";
        // A reply cut short is not left open to be read on.
        EXPECT_TRUE(waitUntil([&] { return m_server.openConnections() == 0; }, 30000));
    }
}

// Qt's network thread reads a reply ahead of the call only as far as the call's buffer, and only
// once that size has reached it: for a request with a body (the tool update's) it once never did,
// and that thread read on as fast as the server sent, queueing hundreds of megabytes for a call
// that had not yet come to read them and refuse the reply.
TEST_F(DesktopReplyLimit, theNetworkHoldsLittleOfAReplyTheCallHasNotRead)
{
    const struct
    {
        const char *name;
        Route route;
        QString description;
    } cases[] = {
        {"a request without a body", Route::AccountSnapshot,
         u"The service's answer was larger than 4 MB, more than this request takes."_s},
        {"a request with a body", Route::ToolUpdate,
         u"The service's answer was larger than 64 MB, more than this request takes."_s},
    };
    const qint64 tool = sarn::replyByteLimit(SarnReplyKind::ToolRecord);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        StallingReplyServer server(tool + 64 * mebibyte);
        qsizetype htmlSize = -1;
        start(row.route, server.baseURL(), &htmlSize);
        ASSERT_TRUE(waitUntil([&] { return server.requestArrived(); }, 30000)) << "no request";
        // From here this thread reads nothing until the server has looked.
        server.go();
        const qint64 taken = server.takenWhenStopped(std::chrono::seconds(60));
        ASSERT_GE(taken, 0) << "the server could not tell what the client's side took";
        // The buffer handed over, the piece being read into it and the socket's own kilobyte.
        EXPECT_LE(taken, 4 * SarnDesktopCall::networkBufferBytes)
            << "the network's thread read on while the call read nothing";

        ASSERT_TRUE(waitUntil([&] { return m_outcome.has_value(); }, 60000)) << "no answer";
        ASSERT_TRUE(m_outcome->has_value()) << "a reply over its limit was taken";
        EXPECT_EQ((*m_outcome)->first, Kind::Transport);
        EXPECT_EQ((*m_outcome)->second, row.description);
    }
}

} // namespace desktopreplylimit_test
