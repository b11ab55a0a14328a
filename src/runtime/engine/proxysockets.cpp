#include "proxysockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sarn::proxysockets {

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<qint64>(0, left.count()));
}

// Waits for the events on the socket; the events that came, 0 on time-out, -1 on failure.
int waitFor(int socket, short events, int timeoutMs)
{
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready;
        return entry.revents;
    }
}

// Appends what the socket has, up to `limit` bytes: the count, 0 at its end, -1 on failure, and
// -2 when nothing is there yet.
qsizetype receiveInto(int socket, QByteArray &into, qsizetype limit)
{
    const qsizetype before = into.size();
    into.resize(before + limit);
    ssize_t got;
    do {
        got = ::recv(socket, into.data() + before, size_t(limit), 0);
    } while (got < 0 && errno == EINTR);
    into.resize(before + std::max<qsizetype>(got, 0));
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
    return qsizetype(got);
}

// Sends what it can now: the count (possibly 0), or -1 on failure.
qsizetype sendSome(int socket, const char *bytes, qsizetype size)
{
    ssize_t sent;
    do {
        sent = ::send(socket, bytes, size_t(size), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return qsizetype(sent);
}

// Sends all of it, waiting for room at most the time-out between steps.
bool sendAll(int socket, QByteArrayView bytes, int timeoutMs)
{
    while (!bytes.isEmpty()) {
        const qsizetype sent = sendSome(socket, bytes.data(), bytes.size());
        if (sent < 0)
            return false;
        bytes = bytes.sliced(sent);
        if (!bytes.isEmpty() && waitFor(socket, POLLOUT, timeoutMs) <= 0)
            return false;
    }
    return true;
}

socklen_t socketAddressOf(const QHostAddress &address, quint16 port, sockaddr_storage *storage)
{
    *storage = {};
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4 && address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *in = reinterpret_cast<sockaddr_in *>(storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(ipv4);
        return sizeof(sockaddr_in);
    }
    auto *in6 = reinterpret_cast<sockaddr_in6 *>(storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 0; i < 16; ++i)
        in6->sin6_addr.s6_addr[i] = bytes[i];
    return sizeof(sockaddr_in6);
}

void setNoDelay(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

} // namespace sarn::proxysockets
