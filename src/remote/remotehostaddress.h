// Where a phone should dial: the computer's address on the local network for the pairing text,
// and the computer's name for the service.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

struct SarnRemoteInterfaceAddress
{
    QString interfaceName;
    QHostAddress address;
    bool isUp = false;
    bool isLoopback = false;
    bool operator==(const SarnRemoteInterfaceAddress &) const = default;
};

namespace sarn {

// The computer's name as the system gives it, or "Linux" when it gives none.
QString remoteComputerName();
// "Sarn.Kelm - " and the computer's name: the announced service and the placeholder session.
QString remoteServiceName();

// The interfaces' IPv4 addresses as the system lists them.
QList<SarnRemoteInterfaceAddress> remoteInterfaceAddresses();

// The first IPv4 address of an interface that is up, not loopback and not a virtual bridge or
// tunnel, taking wireless and wired ones (wl…, en…, eth…) before the others; with none, the
// computer's mDNS name (hostName and ".local").
QString remoteHostAddress(const QList<SarnRemoteInterfaceAddress> &interfaces,
                          const QString &hostName);

// "sarn-remote://connect?host=…&port=…", the host percent-encoded so any name stays one value.
QString remotePairingText(const QString &host, quint16 port);

} // namespace sarn
