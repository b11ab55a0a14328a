// The phone remote's server: listens for phones, announces itself on the local network, keeps
// one connection per phone, answers greetings and pings, and hands an allowed phone's events to
// the editor's handlers. It runs only while the user has the remote on.
//
// A new phone gets a welcome with no document in it and is held until the user allows it
// (SarnRemoteApprovals); only then does it receive state, and only its events are handed on.
//
// Peers are untrusted. A connection must greet (say hello) within greetingDeadlineMs; until it
// has, it holds one of the places of its own (maximumUngreeted), and a newcomer beyond them
// closes the one waiting longest, so silent sockets never keep a phone out. A greeted phone the
// user has not allowed waits for the answer in one of the few places of strangers
// (maximumWaiting; one beyond them is turned away at its greeting) for at most
// waitingDeadlineMs, pings or not, so strangers at the prompt never keep an allowed phone out.
// An allowed phone takes one of maximumPeers places. A greeted phone is closed after
// idleDeadlineMs without a message (a ping counts). An identifier already connected cannot connect
// again, and a remembered one heard from another address is asked about again.
#pragma once

#include "remoteconnection.h"
#include "remotestatepublisher.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUuid>

#include <memory>
#include <optional>

class QTimer;

class SarnRemoteApprovals;
class SarnRemoteServiceAdvertiser;

class MobileRemoteHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(
        int connectedClientCount READ connectedClientCount NOTIFY connectedClientCountChanged)

public:
    // Allowed phones beyond this many are turned away at their greeting.
    static constexpr int maximumPeers = 8;
    // Phones waiting for the user's answer beyond this many are turned away at their greeting:
    // the user answers one at a time, and a new phone is seldom more than one.
    static constexpr int maximumWaiting = 3;
    // How long a phone may wait for the user's answer; its question goes with it.
    static constexpr int waitingDeadlineMs = 60000;
    // Connections that have not greeted yet, held apart from the phones' places: as many, so
    // phones that all connect at once (the app started again, say) all get to greet.
    static constexpr int maximumUngreeted = 8;
    // A phone greets at once on connecting; a few seconds leave room for a slow network.
    static constexpr int greetingDeadlineMs = 5000;
    // The protocol sets no ping cadence: a phone that pings at all (the command-line phone
    // does every keepAliveIntervalMs) is never dropped, and a phone that vanished without
    // closing its connection frees its place and its identifier within two minutes.
    static constexpr int idleDeadlineMs = 120000;
    static constexpr int keepAliveIntervalMs = 20000;
    static constexpr int fullControlFollowUpMs = 90;
    static constexpr int listenBacklog = 1024;

    MobileRemoteHost(SarnRemoteServiceAdvertiser &advertiser, SarnRemoteApprovals &approvals,
                     QObject *parent = nullptr);
    ~MobileRemoteHost() override;

    // Where to listen: every address on the remote's port unless told otherwise (tests listen
    // on 127.0.0.1, port 0 for any free one).
    void setListenAddress(const QHostAddress &address, quint16 port);
    // Never listen: start() logs the reason and shows it in the status instead.
    void refuseToListen(const QString &reason);
    quint16 serverPort() const;
    // Shorter deadlines for tests; a call affects connections accepted after it.
    void setDeadlines(int greetingMs, int idleMs, int waitingMs = waitingDeadlineMs);

    // Takes an accepted connection's socket over as a new peer (the accept path; fuzzing hands
    // it sockets of its own).
    void adopt(QTcpSocket *socket);

    bool isRunning() const { return m_isRunning; }
    QString statusText() const { return m_statusText; }
    int connectedClientCount() const { return int(m_peers.size()); }
    bool hasConnectedPeers() const { return !m_peers.isEmpty(); }
    // Whether a phone the user let in is connected: only those are sent the document.
    bool hasAllowedPeers() const;
    QString serviceName() const;
    QString pairingURLString() const;

    SarnRemoteStatePublisher &publisher() { return m_publisher; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void restart();

Q_SIGNALS:
    void isRunningChanged();
    void statusTextChanged();
    void connectedClientCountChanged();
    // An allowed phone's events, as they arrive.
    void controlEventReceived(const SarnRemoteControlEvent &event);
    void fullControlEventReceived(const SarnRemoteFullControlEvent &event);
    void mobileBindingEventReceived(const SarnRemoteMobileBindingEvent &event);
    // A phone was let in: the editor publishes its state now, before the phone's welcome is
    // made from it.
    void stateRefreshRequested();

private:
    struct Peer
    {
        SarnRemoteConnection *connection = nullptr; // a child of the host
        // The greeting's, then the answer's (for a phone not allowed yet), then the idle
        // deadline; a child of the connection.
        QTimer *deadline = nullptr;
        // When a phone not allowed yet stops waiting for the answer, whatever it sends.
        QDeadlineTimer answerDeadline;
        bool hasGreeted = false;
        bool isAllowed = false;
        QString clientID;
        QString address;
    };

    void acceptConnections();
    void makeRoomForNewcomer();
    bool greet(const QUuid &id, const SarnRemoteMessage &message);
    void removePeer(const QUuid &id);
    void handleMessage(const QUuid &id, const SarnRemoteMessage &message);
    void handleHello(const QUuid &id, const SarnRemoteMessage &message);
    void sendWelcome(const QUuid &id);
    void sendFullControlFollowUp(const QUuid &id);
    void broadcast(const SarnRemoteMessage &message);
    void decide(const QUuid &id, bool allowed);
    void dropPhonesOf(const QString &clientID);
    // The idle deadline of a greeted phone from now, and never past its answer's.
    void restartDeadline(Peer &peer) const;
    SarnRemoteSessionInfo currentSession() const;
    void setRunning(bool running, const QString &status);

    SarnRemoteServiceAdvertiser &m_advertiser;
    SarnRemoteApprovals &m_approvals;
    SarnRemoteStatePublisher m_publisher;
    std::unique_ptr<QTcpServer> m_server;
    QHostAddress m_listenAddress = QHostAddress::Any;
    quint16 m_port = SarnRemoteConstants::port;
    QHash<QUuid, Peer> m_peers;
    // The connections that have not greeted, longest waiting first.
    QList<QUuid> m_ungreeted;
    int m_greetingDeadlineMs = greetingDeadlineMs;
    int m_idleDeadlineMs = idleDeadlineMs;
    int m_waitingDeadlineMs = waitingDeadlineMs;
    std::optional<QString> m_listenRefusal;
    bool m_isRunning = false;
    QString m_statusText;
};
