// The one way to what the hosted services name by address rather than serve from their routes:
// covers, preview videos, documents, learn pictures and storage uploads. Such an address is
// outside input (other people's items, or a service that is not what it claims), so it is judged
// before any connection, and again after every redirect:
//
// - the configured service's own origin (its base address's scheme, host and port) is reached
//   directly, as the service's routes are; on this computer that is the stand-in;
// - any other https address is reached only through the tool network proxy, which resolves the
//   name itself, refuses this computer and the local network (loopback, private, link-local,
//   shared, multicast addresses) and connects to the very address it judged;
// - everything else (http elsewhere, another scheme, a user name in the address, no host) is
//   refused without a connection, and so is any https address while no proxy is at hand.
//
// Redirects are followed here, one at a time and at most five, each as a new address under the
// same rule and never from https down to http. No request carries the session token, whatever
// it is given: the token goes to the service's routes alone (desktopaccountclient.cpp).
#pragma once

#include "desktopcall.h"
#include "desktopreplylimits.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class SarnServiceClock;

// How an address is reached, or why it is not.
struct SarnServiceMediaRoad
{
    enum class Kind { ServiceOrigin, CheckedWeb, Refused };
    Kind kind = Kind::Refused;
    // For a refusal: why, in words for the log.
    QString refusal;

    bool isRefused() const { return kind == Kind::Refused; }
};

class SarnServiceMedia : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRedirects = 5;

    // The process's, on the GUI thread.
    static SarnServiceMedia &shared();

    // The road of an address under a service base (empty: no service of our own configured).
    static SarnServiceMediaRoad roadOf(const QUrl &url, const QUrl &serviceBase);
    // Whether a redirect from one address to another may be followed: never down to http.
    static bool isRedirectAllowed(const QUrl &from, const QUrl &to);

    // The configured service's base, whose origin is reached directly; empty: none.
    void setServiceBase(const QUrl &base);
    QUrl serviceBase() const { return m_serviceBase; }
    // The tool network proxy's loopback port, through which every other address goes; 0: none,
    // and only the service's origin is reached.
    void setCheckingProxyPort(quint16 port);
    quint16 checkingProxyPort() const { return m_proxyPort; }

    // A GET of what the service named, under the configured base. The request's address and
    // attributes are kept; its redirect policy is ours. done runs once, never after context.
    void fetch(QNetworkRequest request, SarnReplyKind kind, SarnServiceClock &clock,
               SarnHttpTimeouts timeouts, QObject *context, SarnDesktopCall::Finished done);
    // The same under another base (a client's own endpoint).
    void fetch(QNetworkRequest request, const QUrl &serviceBase, SarnReplyKind kind,
               SarnServiceClock &clock, SarnHttpTimeouts timeouts, QObject *context,
               SarnDesktopCall::Finished done);
    // A request with a body (a storage upload): the same roads, no redirect followed.
    void send(QNetworkRequest request, const QByteArray &method, const QUrl &serviceBase,
              SarnReplyKind kind, std::unique_ptr<QIODevice> body, SarnServiceClock &clock,
              SarnHttpTimeouts timeouts, QObject *context, SarnDesktopCall::Finished done);

    // Addresses refused before any connection, since the process started.
    int refusedCount() const { return m_refused; }

private:
    explicit SarnServiceMedia(QObject *parent = nullptr);

    struct Hop;
    void fetchHop(std::shared_ptr<Hop> hop);
    // The manager of a road; none when the road cannot be taken now.
    QNetworkAccessManager *managerFor(const SarnServiceMediaRoad &road, QString *refusal);
    void refuse(const QUrl &url, const QString &why, QObject *context,
                SarnDesktopCall::Finished done);

    QUrl m_serviceBase;
    quint16 m_proxyPort = 0;
    QNetworkAccessManager *m_direct;
    QNetworkAccessManager *m_checked;
    int m_refused = 0;
};
