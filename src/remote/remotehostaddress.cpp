/*
 * Works out what a phone needs to reach this computer. remoteInterfaceAddresses() takes a snapshot
 * of the system's interfaces, remoteHostAddress() picks one address from such a list, and
 * remotePairingText() puts a host and port into a link. The choice works on the list it is given
 * and asks the system nothing, so it can be run on made-up interfaces.
 */
#include "remotehostaddress.h"

#include <QNetworkInterface>
#include <QSysInfo>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString remoteComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? u"Linux"_s : name;
}

QString remoteServiceName()
{
    return u"Sarn.Kelm - "_s + remoteComputerName();
}

QList<SarnRemoteInterfaceAddress> remoteInterfaceAddresses()
{
    QList<SarnRemoteInterfaceAddress> result;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                result.append({interface.name(), entry.ip(),
                               flags.testFlag(QNetworkInterface::IsUp) &&
                                   flags.testFlag(QNetworkInterface::IsRunning),
                               flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
    return result;
}

QString remoteHostAddress(const QList<SarnRemoteInterfaceAddress> &interfaces,
                          const QString &hostName)
{
    static const QStringList virtualPrefixes{u"docker"_s, u"virbr"_s, u"veth"_s, u"br-"_s,
                                             u"tun"_s,    u"tap"_s,   u"wg"_s,   u"lxc"_s,
                                             u"vmnet"_s,  u"vbox"_s,  u"zt"_s};
    static const QStringList physicalPrefixes{u"wl"_s, u"en"_s, u"eth"_s};
    const auto startsWithAny = [](const QString &name, const QStringList &prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const QString &prefix) { return name.startsWith(prefix); });
    };
    std::optional<QString> other;
    for (const SarnRemoteInterfaceAddress &each : interfaces) {
        if (each.address.protocol() != QAbstractSocket::IPv4Protocol || !each.isUp ||
            each.isLoopback || each.address.isLoopback() ||
            startsWithAny(each.interfaceName, virtualPrefixes))
            continue;
        if (startsWithAny(each.interfaceName, physicalPrefixes))
            return each.address.toString();
        // Only the first fallback is kept, so the system's order decides between equals.
        if (!other)
            other = each.address.toString();
    }
    return other.value_or(hostName + u".local"_s);
}

QString remotePairingText(const QString &host, quint16 port)
{
    // Percent-encoding leaves plain ASCII, so fromLatin1 loses nothing: "my pc.local" becomes
    // "my%20pc.local".
    return u"sarn-remote://connect?host="_s + QString::fromLatin1(QUrl::toPercentEncoding(host)) +
           u"&port="_s + QString::number(port);
}

} // namespace sarn
