/*
 * Finds this process's busy TCP connections to one peer by walking /proc/self/fd and sets
 * TCP_NODELAY on them. The URL is first reduced to a port and, when its host is a literal IP
 * address, that address; a descriptor must match both before its option is touched. Nothing is
 * remembered between calls, so a connection opened later needs another call.
 */
#include "lowdelayconnections.h"

#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Peer
{
    std::optional<QHostAddress> address; // none for a host name: any address at the port
    quint16 port = 0;
};

std::optional<quint16> peerPort(const sockaddr_storage &peer)
{
    if (peer.ss_family == AF_INET) {
        sockaddr_in address{};
        std::memcpy(&address, &peer, sizeof address);
        return ntohs(address.sin_port);
    }
    if (peer.ss_family == AF_INET6) {
        sockaddr_in6 address{};
        std::memcpy(&address, &peer, sizeof address);
        return ntohs(address.sin6_port);
    }
    return std::nullopt;
}

bool isSendingTo(int descriptor, const Peer &wanted)
{
    int protocol = 0;
    socklen_t length = sizeof protocol;
    // Files and pipes drop out here, since getsockopt fails on anything but a socket; an
    // unconnected socket drops out at getpeername.
    if (getsockopt(descriptor, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) != 0 ||
        protocol != IPPROTO_TCP)
        return false;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 ||
        peerPort(peer) != wanted.port)
        return false;
    // The default comparison of isEqual is tolerant: an IPv4 address also matches its IPv6-mapped
    // form, which a dual-stack socket reports.
    if (wanted.address &&
        !wanted.address->isEqual(QHostAddress(reinterpret_cast<const sockaddr *>(&peer))))
        return false;
    // Sent and not yet acknowledged, or not yet sent: where Nagle's algorithm waits.
    int queued = 0;
    return ioctl(descriptor, SIOCOUTQ, &queued) == 0 && queued > 0;
}

} // namespace

int sarn::sendWithoutDelayTo(const QUrl &peer)
{
    Peer wanted;
    // Without a port in the URL the scheme decides: 443 for https, 80 for anything else.
    wanted.port = quint16(peer.port(peer.scheme() == u"https"_s ? 443 : 80));
    if (QHostAddress address; address.setAddress(peer.host()))
        wanted.address = address;
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return 0;
    int changed = 0;
    while (const dirent *entry = readdir(descriptors)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are no numbers, and the descriptor that opendir holds for this
        // very walk.
        if (end == entry->d_name || *end != '\0' || descriptor == dirfd(descriptors) ||
            !isSendingTo(int(descriptor), wanted))
            continue;
        const int on = 1;
        if (setsockopt(int(descriptor), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
            ++changed;
    }
    closedir(descriptors);
    return changed;
}
