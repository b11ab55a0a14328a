#include "proxyconnection.h"

#include "enginelog.h"
#include "httpbodyframer.h"
#include "proxysockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

using namespace proxysockets;

// What one read takes, and how much waits for a slow reader before its source is read again.
constexpr qsizetype kReadChunk = 64 * 1024;
constexpr qsizetype kMaxPending = 256 * 1024;
// Hosts remembered for the log's "and any further ones"; past it, refusals are only counted.
constexpr qsizetype kMaxLoggedHosts = 1024;
// How long an address may take to answer before the next one of the name is tried.
constexpr int kNextAddressMs = 2500;
// How long, and for how many bytes, a closing connection waits for its client to end.
constexpr auto kLingerTime = std::chrono::milliseconds(500);
constexpr qsizetype kMaxLingerBytes = 4 * 1024 * 1024;

// A connection to exactly this address within the time-out: the socket, or -1.
int connectTo(ProxyConnectionShared &shared, const QHostAddress &address, quint16 port,
              int timeoutMs)
{
    sockaddr_storage storage;
    const socklen_t length = socketAddressOf(address, port, &storage);
    const int socket = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    ProxyConnection::registerSocket(shared, socket);
    int result;
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr *>(&storage), length);
    } while (result < 0 && errno == EINTR);
    if (result < 0 && errno == EINPROGRESS && waitFor(socket, POLLOUT, timeoutMs) > 0) {
        int error = 0;
        socklen_t size = sizeof(error);
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            result = 0;
    }
    if (result < 0 || shared.stopping) {
        ProxyConnection::closeSocket(shared, socket);
        return -1;
    }
    setNoDelay(socket);
    return socket;
}

// The addresses of the proxy further on: the user chose it, so its address is not judged.
QList<QHostAddress> upstreamAddresses(const ToolNetworkUpstream &upstream)
{
    QHostAddress literal;
    if (literal.setAddress(QString::fromLatin1(upstream.host)))
        return {literal};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(upstream.host.constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    QList<QHostAddress> addresses;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            addresses.append(QHostAddress(entry->ai_addr));
    ::freeaddrinfo(found);
    return addresses;
}

bool clientKeepsAlive(const proxyhttp::RequestHead &request)
{
    using proxyhttp::headerHasToken;
    if (request.minorVersion == 0)
        return headerHasToken(request.headers, "connection", "keep-alive") ||
               headerHasToken(request.headers, "proxy-connection", "keep-alive");
    return !headerHasToken(request.headers, "connection", "close") &&
           !headerHasToken(request.headers, "proxy-connection", "close");
}

} // namespace

ProxyConnection::ProxyConnection(int client, std::shared_ptr<ProxyConnectionShared> shared)
    : m_client(client)
    , m_shared(std::move(shared))
{
    setNoDelay(m_client);
}

// The client's side is ended in order: the proxy's last answer sent, then what the client still
// sends read and dropped for a moment, so that closing does not reset the connection and take
// the answer with it before the client read it.
ProxyConnection::~ProxyConnection()
{
    if (m_upstream >= 0)
        closeSocket(*m_shared, m_upstream);
    ::shutdown(m_client, SHUT_WR);
    const Clock::time_point deadline = Clock::now() + kLingerTime;
    for (qsizetype drained = 0; drained < kMaxLingerBytes && !m_shared->stopping;) {
        const int wait = remainingMs(deadline);
        if (wait <= 0 || waitFor(m_client, POLLIN, wait) <= 0)
            break;
        QByteArray dropped;
        const qsizetype got = receiveInto(m_client, dropped, kReadChunk);
        if (got == 0 || got == -1)
            break;
        drained += std::max<qsizetype>(got, 0);
    }
    closeSocket(*m_shared, m_client);
}

void ProxyConnection::registerSocket(ProxyConnectionShared &shared, int socket)
{
    const std::lock_guard lock(shared.mutex);
    shared.openSockets.insert(socket);
    if (shared.stopping)
        ::shutdown(socket, SHUT_RDWR);
}

void ProxyConnection::closeSocket(ProxyConnectionShared &shared, int socket)
{
    const std::lock_guard lock(shared.mutex);
    shared.openSockets.remove(socket);
    ::close(socket);
}

void ProxyConnection::serve()
{
    while (!m_shared->stopping) {
        const std::optional<proxyhttp::RequestHead> request = readRequestHead();
        if (!request || !handle(*request))
            return;
        if (m_upstream >= 0) {
            closeSocket(*m_shared, m_upstream);
            m_upstream = -1;
        }
    }
}

std::optional<proxyhttp::RequestHead> ProxyConnection::readRequestHead()
{
    const ToolNetworkLimits &limits = m_shared->limits;
    std::optional<Clock::time_point> deadline;
    qsizetype searched = 0;
    for (;;) {
        // Blank lines before a request are skipped.
        qsizetype blank = 0;
        while (blank < m_fromClient.size() &&
               (m_fromClient[blank] == '\r' || m_fromClient[blank] == '\n'))
            ++blank;
        if (blank > 0) {
            m_fromClient.remove(0, blank);
            searched = 0;
        }
        if (!m_fromClient.isEmpty() && !deadline)
            deadline = Clock::now() + std::chrono::milliseconds(limits.headTimeoutMs);
        const qsizetype end =
            proxyhttp::headEnd(m_fromClient, std::max<qsizetype>(0, searched - 3));
        if (end > limits.maxRequestHeadBytes ||
            (end < 0 && m_fromClient.size() > limits.maxRequestHeadBytes)) {
            answer(431);
            return std::nullopt;
        }
        if (end > 0) {
            std::optional<proxyhttp::RequestHead> request =
                proxyhttp::parseRequestHead(QByteArrayView(m_fromClient).first(end));
            m_fromClient.remove(0, end);
            if (!request) {
                qCDebug(lcEngineRender) << "the tool network proxy answered a malformed request";
                answer(400);
            }
            return request;
        }
        searched = m_fromClient.size();
        const int wait = deadline ? remainingMs(*deadline) : limits.idleTimeoutMs;
        const int ready = wait > 0 ? waitFor(m_client, POLLIN, wait) : 0;
        if (ready == 0 && deadline)
            answer(408);
        if (ready <= 0)
            return std::nullopt;
        const qsizetype room = limits.maxRequestHeadBytes + 1 - m_fromClient.size();
        const qsizetype got = receiveInto(m_client, m_fromClient, std::min(room, kReadChunk));
        if (got == 0 || got == -1 || m_shared->stopping)
            return std::nullopt;
    }
}

bool ProxyConnection::handle(const proxyhttp::RequestHead &request)
{
    const std::optional<proxyhttp::Target> target = proxyhttp::targetOf(request);
    if (!target) {
        qCDebug(lcEngineRender) << "the tool network proxy answered a request it cannot route";
        answer(400);
        return false;
    }
    // A body the proxy could not find the end of is refused before anything is connected.
    if (!target->tunnel && !proxyhttp::requestFraming(request)) {
        answer(400);
        return false;
    }
    // A proxy further on is reached first: while it is not there (as in tests that keep pages
    // offline), no name is even looked up.
    if (m_shared->upstream && !connectFurtherOn()) {
        answer(502);
        return false;
    }
    ToolNetworkTestSeams seams;
    {
        const std::lock_guard lock(m_shared->mutex);
        seams = m_shared->seams;
    }
    const ProxyRoute route = routeToolConnection(target->host, target->port, seams);
    if (route.outcome == ProxyRoute::Outcome::Refused) {
        refuse(*target, route);
        return false;
    }
    if (route.outcome == ProxyRoute::Outcome::Unresolved) {
        qCDebug(lcEngineRender).noquote() << u"the tool network proxy found no address for "_s +
                                                 QString::fromLatin1(target->host);
        answer(502);
        return false;
    }
    if (!m_shared->upstream && !connectToRoute(*target, route)) {
        answer(502);
        return false;
    }
    // A proxy further on is told the address checked here, never the name.
    const std::optional<QByteArray> viaProxyAddress =
        m_shared->upstream ? std::optional(route.addresses.first().toString().toLatin1())
                           : std::nullopt;
    if (target->tunnel) {
        QByteArray early;
        if (viaProxyAddress && !establishTunnelViaProxy(request, *target, *viaProxyAddress, &early))
            return false;
        if (!sendToClient("HTTP/1.1 200 Connection Established\r\n\r\n"))
            return false;
        tunnel(std::move(early));
        return false;
    }
    return forward(request, *target, viaProxyAddress);
}

bool ProxyConnection::connectFurtherOn()
{
    for (const QHostAddress &address : upstreamAddresses(*m_shared->upstream)) {
        m_upstream = connectTo(*m_shared, address, m_shared->upstream->port,
                               m_shared->limits.connectTimeoutMs);
        if (m_upstream >= 0)
            return true;
    }
    return false;
}

bool ProxyConnection::connectToRoute(const proxyhttp::Target &target, const ProxyRoute &route)
{
    // An address that does not answer soon gives way to the next (an IPv6 route that leads
    // nowhere, with IPv4 beside it); the last one gets the whole time-out.
    for (qsizetype i = 0; i < route.addresses.size(); ++i) {
        const bool last = i + 1 == route.addresses.size();
        const int timeoutMs = last ? m_shared->limits.connectTimeoutMs
                                   : std::min(m_shared->limits.connectTimeoutMs, kNextAddressMs);
        m_upstream = connectTo(*m_shared, route.addresses.at(i), target.port, timeoutMs);
        if (m_upstream >= 0)
            return true;
    }
    return false;
}

bool ProxyConnection::establishTunnelViaProxy(const proxyhttp::RequestHead &request,
                                              const proxyhttp::Target &target,
                                              const QByteArray &address, QByteArray *early)
{
    const QByteArray authority = proxyhttp::authorityOf(address, target.port);
    QByteArray connect = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (const auto credentials = proxyhttp::headerValue(request.headers, "proxy-authorization"))
        connect += "Proxy-Authorization: " + *credentials + "\r\n";
    connect += "\r\n";
    const ToolNetworkLimits &limits = m_shared->limits;
    if (!sendAll(m_upstream, connect, limits.idleTimeoutMs)) {
        answer(502);
        return false;
    }
    QByteArray reply;
    qsizetype end = -1;
    while (end < 0) {
        if (reply.size() > limits.maxResponseHeadBytes ||
            waitFor(m_upstream, POLLIN, limits.idleTimeoutMs) <= 0) {
            answer(502);
            return false;
        }
        const qsizetype searched = reply.size();
        const qsizetype got = receiveInto(m_upstream, reply, kReadChunk);
        if (got == 0 || got == -1) {
            answer(502);
            return false;
        }
        end = proxyhttp::headEnd(reply, std::max<qsizetype>(0, searched - 3));
    }
    const auto head = proxyhttp::parseResponseHead(QByteArrayView(reply).first(end));
    if (head && head->status / 100 == 2) {
        *early = reply.mid(end);
        return true;
    }
    if (head && head->status == 407) {
        QByteArray challenges;
        for (const proxyhttp::Header &header : head->headers)
            if (header.name.compare("proxy-authenticate", Qt::CaseInsensitive) == 0)
                challenges += "Proxy-Authenticate: " + header.value + "\r\n";
        answer(407, challenges);
        return false;
    }
    answer(502);
    return false;
}

// Both ways at once, each way's bytes sent on as they come; a side that ends its sending has the
// other side's sending ended too, and the tunnel closes once both have.
void ProxyConnection::tunnel(QByteArray towardsClient)
{
    struct Way
    {
        int from;
        int to;
        QByteArray pending;
        bool ended = false;
        bool shut = false;
    };
    Way ways[2] = {{m_client, m_upstream, std::move(m_fromClient)},
                   {m_upstream, m_client, std::move(towardsClient)}};
    m_fromClient.clear();
    const int idleMs = m_shared->limits.idleTimeoutMs;
    while (!m_shared->stopping) {
        for (Way &way : ways) {
            if (!way.pending.isEmpty()) {
                const qsizetype sent =
                    sendSome(way.to, way.pending.constData(), way.pending.size());
                if (sent < 0)
                    return;
                way.pending.remove(0, sent);
            }
            if (way.ended && way.pending.isEmpty() && !way.shut) {
                ::shutdown(way.to, SHUT_WR);
                way.shut = true;
            }
        }
        if (ways[0].shut && ways[1].shut)
            return;
        pollfd entries[2] = {{m_client, 0, 0}, {m_upstream, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            const Way &way = ways[i];
            pollfd &source = entries[i];
            pollfd &sink = entries[1 - i];
            if (!way.ended && way.pending.size() < kMaxPending)
                source.events |= POLLIN;
            if (!way.pending.isEmpty())
                sink.events |= POLLOUT;
        }
        // A socket with nothing to wait for is left out, so an end already heard is not heard
        // again and again.
        for (pollfd &entry : entries)
            if (entry.events == 0)
                entry.fd = -1;
        int ready;
        do {
            ready = ::poll(entries, 2, idleMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            Way &way = ways[i];
            const short events = entries[i].revents;
            if (events & POLLERR)
                return;
            if (!way.ended && (events & (POLLIN | POLLHUP))) {
                const qsizetype got = receiveInto(way.from, way.pending, kReadChunk);
                if (got == -1)
                    return;
                if (got == 0)
                    way.ended = true;
            }
        }
    }
}

// One request sent on with its body, and its answer (interim ones first) brought back, each
// framed as it passes: the client's connection is kept for its next request only when both ended
// where the client will think they did.
bool ProxyConnection::forward(const proxyhttp::RequestHead &request,
                              const proxyhttp::Target &target,
                              const std::optional<QByteArray> &viaProxyAddress)
{
    const ToolNetworkLimits &limits = m_shared->limits;
    const std::optional<proxyhttp::BodyFraming> requestFraming = proxyhttp::requestFraming(request);
    if (!requestFraming) {
        answer(400);
        return false;
    }
    QByteArray towardsServer = proxyhttp::forwardedRequestHead(request, target, viaProxyAddress);
    HttpBodyFramer requestBody(*requestFraming);
    const qsizetype bodyStart = requestBody.feed(m_fromClient);
    towardsServer += m_fromClient.first(bodyStart);
    m_fromClient.remove(0, bodyStart);

    const bool clientWantsMore = clientKeepsAlive(request);
    QByteArray towardsClient;
    QByteArray answerHead;
    HttpBodyFramer answerBody;
    bool inHead = true;
    bool headSent = false;
    bool keepAlive = false;
    bool answered = false;
    QByteArray fromServer;

    // The answer's bytes as they come: heads read whole and rewritten, bodies passed on framed.
    const auto takeFromServer = [&](QByteArrayView bytes) -> bool {
        while (!bytes.isEmpty() && !answered) {
            if (!inHead) {
                const qsizetype taken = answerBody.feed(bytes);
                towardsClient += bytes.first(taken);
                if (answerBody.hasFailed())
                    return false;
                answered = answerBody.isDone();
                return true;
            }
            const qsizetype searched = answerHead.size();
            answerHead += bytes;
            bytes = {};
            const qsizetype end =
                proxyhttp::headEnd(answerHead, std::max<qsizetype>(0, searched - 3));
            if (end < 0)
                return answerHead.size() <= limits.maxResponseHeadBytes;
            if (end > limits.maxResponseHeadBytes)
                return false;
            const auto head = proxyhttp::parseResponseHead(QByteArrayView(answerHead).first(end));
            const QByteArray rest = answerHead.mid(end);
            answerHead.clear();
            if (!head || head->status == 101 || (head->status == 407 && !viaProxyAddress))
                return false;
            if (head->status < 200) {
                towardsClient += proxyhttp::clientResponseHead(*head, false);
                headSent = true;
            } else {
                const auto framing = proxyhttp::responseFraming(*head, request.method);
                if (!framing)
                    return false;
                keepAlive = clientWantsMore && framing->clean &&
                            framing->framing != proxyhttp::Framing::UntilClose;
                towardsClient +=
                    proxyhttp::clientResponseHead(*head, keepAlive, viaProxyAddress.has_value());
                headSent = true;
                inHead = false;
                answerBody = HttpBodyFramer(*framing);
                answered = answerBody.isDone();
            }
            fromServer = rest;
            bytes = fromServer;
        }
        return true;
    };

    const auto failed = [&](int status) {
        if (!headSent)
            answer(status);
        return false;
    };

    while (!m_shared->stopping) {
        if (!towardsServer.isEmpty()) {
            const qsizetype sent =
                sendSome(m_upstream, towardsServer.constData(), towardsServer.size());
            if (sent < 0)
                return failed(502);
            towardsServer.remove(0, sent);
        }
        if (!towardsClient.isEmpty()) {
            const qsizetype sent =
                sendSome(m_client, towardsClient.constData(), towardsClient.size());
            if (sent < 0)
                return false;
            towardsClient.remove(0, sent);
        }
        if (answered && towardsClient.isEmpty())
            return keepAlive && requestBody.isDone();

        // The client is read only for its body; past it, only its hanging up is heard.
        const bool readClient = !requestBody.isDone() && towardsServer.size() < kMaxPending;
        pollfd entries[2] = {{m_client, short(POLLRDHUP), 0}, {m_upstream, 0, 0}};
        if (readClient)
            entries[0].events |= POLLIN;
        if (!towardsClient.isEmpty())
            entries[0].events |= POLLOUT;
        if (!answered && towardsClient.size() < kMaxPending)
            entries[1].events |= POLLIN;
        if (!towardsServer.isEmpty())
            entries[1].events |= POLLOUT;
        if (entries[1].events == 0)
            entries[1].fd = -1;
        int ready;
        do {
            ready = ::poll(entries, 2, limits.idleTimeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0)
            return false;
        if (ready == 0)
            return failed(504);
        if (entries[0].revents & POLLERR)
            return false;
        if (readClient && (entries[0].revents & (POLLIN | POLLHUP | POLLRDHUP))) {
            QByteArray bytes;
            const qsizetype got = receiveInto(m_client, bytes, kReadChunk);
            if (got == 0 || got == -1)
                return false;
            const qsizetype taken = requestBody.feed(bytes);
            if (requestBody.hasFailed())
                return failed(400);
            towardsServer += QByteArrayView(bytes).first(taken);
            m_fromClient += QByteArrayView(bytes).sliced(taken);
        } else if (!readClient && (entries[0].revents & (POLLRDHUP | POLLHUP))) {
            return false;
        }
        if (!answered && (entries[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            QByteArray bytes;
            const qsizetype got = receiveInto(m_upstream, bytes, kReadChunk);
            if (got == -1)
                return failed(502);
            if (got == 0) {
                if (!inHead && answerBody.endsWithConnection()) {
                    answered = true;
                    keepAlive = false;
                    continue;
                }
                return failed(502);
            }
            if (got > 0 && !takeFromServer(bytes))
                return failed(502);
        }
    }
    return false;
}

// A tunnel is answered 403, which the engine reports as a failed tunnel. A forwarded request gets
// no answer at all: any answer would reach the page as the server's own (an opaque one to a
// request without CORS), while a connection that ends unanswered is a network error to it, as the
// request policy's refusals are.
void ProxyConnection::refuse(const proxyhttp::Target &target, const ProxyRoute &route)
{
    ++m_shared->refused;
    if (target.tunnel)
        answer(403);
    const QString host = QString::fromLatin1(target.host);
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->loggedHosts.contains(host) || m_shared->loggedHosts.size() >= kMaxLoggedHosts)
            return;
        m_shared->loggedHosts.insert(host);
    }
    // The host and port only: a path or a query may carry what the tool should not have.
    QString where = u"a name of this computer or the local network"_s;
    if (route.refusedAddress == host)
        where = networkAddressKindText(route.refusedKind);
    else if (!route.refusedAddress.isEmpty())
        where = route.refusedAddress + u", "_s + networkAddressKindText(route.refusedKind);
    qCInfo(lcEngineRender).noquote()
        << u"refused a connection to "_s +
               QString::fromLatin1(proxyhttp::authorityOf(target.host, target.port)) + u" ("_s +
               where + u"), and any further ones to it"_s;
}

void ProxyConnection::answer(int status, const QByteArray &extraHeaders)
{
    sendToClient(proxyhttp::proxyAnswer(status, extraHeaders));
}

bool ProxyConnection::sendToClient(const QByteArray &bytes)
{
    return sendAll(m_client, bytes, m_shared->limits.headTimeoutMs);
}

} // namespace sarn
