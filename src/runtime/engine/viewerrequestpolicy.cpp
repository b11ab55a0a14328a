#include "viewerrequestpolicy.h"

#include <QHostAddress>
#include <QStringList>

#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// A number of an IPv4 part as browsers read it: "0x" hexadecimal, a leading 0 octal, else
// decimal; none when it is not a number.
std::optional<quint64> ipv4Part(QStringView part)
{
    int base = 10;
    if (part.startsWith(u"0x"_s, Qt::CaseInsensitive)) {
        base = 16;
        part = part.sliced(2);
        if (part.isEmpty())
            return 0;
    } else if (part.size() > 1 && part.startsWith(u'0')) {
        base = 8;
        part = part.sliced(1);
    }
    if (part.isEmpty() || part.size() > 20)
        return std::nullopt;
    bool ok = false;
    const quint64 value = part.toULongLong(&ok, base);
    return ok ? std::optional(value) : std::nullopt;
}

// The host as an IPv4 address when browsers read it as one ("127.1", "2130706433",
// "0x7f.0.0.1"); none for a name. A host that looks like a number but overflows counts as an
// address too (browsers refuse it; so do we, as 0.0.0.0).
std::optional<quint32> ipv4Of(const QString &host)
{
    QStringList parts = host.split(u'.');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    std::array<quint64, 4> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto number = ipv4Part(parts.at(i));
        if (!number)
            return std::nullopt;
        numbers[size_t(i)] = *number;
    }
    const qsizetype last = parts.size() - 1;
    quint64 address = 0;
    for (qsizetype i = 0; i < last; ++i) {
        if (numbers[size_t(i)] > 255)
            return 0;
        address |= numbers[size_t(i)] << (8 * (3 - i));
    }
    const quint64 room = quint64(1) << (8 * (4 - last));
    if (numbers[size_t(last)] >= room)
        return 0;
    return quint32(address | numbers[size_t(last)]);
}

bool isPrivateIPv4(quint32 address)
{
    const auto in = [address](quint32 network, int bits) {
        return bits == 0 || (address >> (32 - bits)) == (network >> (32 - bits));
    };
    return in(0x00000000, 8)     // "this network", 0.0.0.0 among it
           || in(0x0a000000, 8)  // 10/8
           || in(0x64400000, 10) // 100.64/10, shared by carriers' networks
           || in(0x7f000000, 8)  // loopback
           || in(0xa9fe0000, 16) // link-local
           || in(0xac100000, 12) // 172.16/12
           || in(0xc0a80000, 16) // 192.168/16
           || in(0xe0000000, 3); // multicast, reserved and broadcast
}

bool isPrivateIPv6(const QHostAddress &address)
{
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    bool v4Mapped = true;
    for (int i = 0; i < 10; ++i)
        v4Mapped = v4Mapped && bytes[i] == 0;
    const bool mapped = v4Mapped && bytes[10] == 0xff && bytes[11] == 0xff;
    const bool compatible = v4Mapped && bytes[10] == 0 && bytes[11] == 0;
    const bool nat64 = bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xff && bytes[3] == 0x9b;
    if (mapped || compatible || nat64) {
        const quint32 v4 = quint32(bytes[12]) << 24 | quint32(bytes[13]) << 16 |
                           quint32(bytes[14]) << 8 | quint32(bytes[15]);
        // "::" and "::1" are IPv4-compatible in form: both are this computer.
        return isPrivateIPv4(v4) || (compatible && v4 <= 1);
    }
    return (bytes[0] & 0xfe) == 0xfc                          // unique-local fc00::/7
           || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) // link-local fe80::/10
           || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0xc0) // site-local fec0::/10
           || bytes[0] == 0xff;                               // multicast
}

bool isLocalName(const QString &name)
{
    if (!name.contains(u'.'))
        return true;
    return name == u"localhost"_s || name.endsWith(u".localhost"_s) || name.endsWith(u".local"_s) ||
           name == u"home.arpa"_s || name.endsWith(u".home.arpa"_s);
}

bool isWebPort(int port)
{
    return port == -1 || port == 80 || port == 443;
}

} // namespace

ViewerRequest decideViewerRequest(const QUrl &url)
{
    static const QStringList networkSchemes = {u"http"_s, u"https"_s, u"ws"_s, u"wss"_s, u"ftp"_s};
    const QString scheme = url.scheme().toLower();
    if (!networkSchemes.contains(scheme))
        return ViewerRequest::Allow;
    QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return ViewerRequest::RefuseLocalName;
    QHostAddress v6;
    if (host.contains(u':') && v6.setAddress(host)) {
        if (isPrivateIPv6(v6))
            return ViewerRequest::RefusePrivateAddress;
        return isWebPort(url.port()) ? ViewerRequest::Allow : ViewerRequest::RefusePort;
    }
    if (const auto v4 = ipv4Of(host)) {
        if (isPrivateIPv4(*v4))
            return ViewerRequest::RefusePrivateAddress;
        return isWebPort(url.port()) ? ViewerRequest::Allow : ViewerRequest::RefusePort;
    }
    while (host.endsWith(u'.'))
        host.chop(1);
    return isLocalName(host) ? ViewerRequest::RefuseLocalName : ViewerRequest::Allow;
}

QString refusedRequestHost(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    return host.isEmpty() ? url.toDisplayString(QUrl::RemoveUserInfo) : host;
}

} // namespace sarn
