#include "mobileremotehost.h"

#include "remoteapprovals.h"
#include "remotehostaddress.h"
#include "remotelog.h"
#include "remoteserviceadvertiser.h"

#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString remoteOffText()
{
    return u"Remote off"_s;
}

QString remoteAvailableText()
{
    return u"Remote available on local network"_s;
}

QString shownAddress(const QHostAddress &address)
{
    bool isMapped = false;
    const QHostAddress v4(address.toIPv4Address(&isMapped));
    return isMapped ? v4.toString() : address.toString();
}

} // namespace

MobileRemoteHost::MobileRemoteHost(SarnRemoteServiceAdvertiser &advertiser,
                                   SarnRemoteApprovals &approvals, QObject *parent)
    : QObject(parent)
    , m_advertiser(advertiser)
    , m_approvals(approvals)
    , m_statusText(remoteOffText())
{
    connect(&m_publisher, &SarnRemoteStatePublisher::broadcastReady, this,
            &MobileRemoteHost::broadcast);
    connect(&m_advertiser, &SarnRemoteServiceAdvertiser::registered, this, [this] {
        if (m_server)
            setRunning(true, remoteAvailableText());
    });
    // The announcement only helps phones find the server: one that failed leaves it listening,
    // reachable by its address (the pairing code carries it), so the remote still runs.
    connect(&m_advertiser, &SarnRemoteServiceAdvertiser::unavailable, this,
            [this](const QString &reason) {
                if (m_server)
                    setRunning(true, u"Remote available by its QR code only (not announced: "_s +
                                         reason + u')');
            });
    connect(&m_approvals, &SarnRemoteApprovals::decided, this, &MobileRemoteHost::decide);
    connect(&m_approvals, &SarnRemoteApprovals::revoked, this, &MobileRemoteHost::dropPhonesOf);
}

MobileRemoteHost::~MobileRemoteHost()
{
    m_advertiser.disconnect(this);
    m_approvals.disconnect(this);
    if (m_server)
        m_advertiser.withdraw();
}

void MobileRemoteHost::setListenAddress(const QHostAddress &address, quint16 port)
{
    m_listenAddress = address;
    m_port = port;
}

void MobileRemoteHost::refuseToListen(const QString &reason)
{
    m_listenRefusal = reason;
}

void MobileRemoteHost::setDeadlines(int greetingMs, int idleMs, int waitingMs)
{
    m_greetingDeadlineMs = greetingMs;
    m_idleDeadlineMs = idleMs;
    m_waitingDeadlineMs = waitingMs;
}

quint16 MobileRemoteHost::serverPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString MobileRemoteHost::serviceName() const
{
    return sarn::remoteServiceName();
}

QString MobileRemoteHost::pairingURLString() const
{
    return sarn::remotePairingText(
        sarn::remoteHostAddress(sarn::remoteInterfaceAddresses(), sarn::remoteComputerName()),
        SarnRemoteConstants::port);
}

void MobileRemoteHost::setRunning(bool running, const QString &status)
{
    if (m_isRunning != running) {
        m_isRunning = running;
        Q_EMIT isRunningChanged();
    }
    if (m_statusText != status) {
        m_statusText = status;
        Q_EMIT statusTextChanged();
    }
}

void MobileRemoteHost::start()
{
    if (m_server)
        return;
    if (m_listenRefusal) {
        qCWarning(lcRemote).noquote() << "Remote off:" << *m_listenRefusal;
        setRunning(false, u"Remote off: "_s + *m_listenRefusal);
        return;
    }
    auto server = std::make_unique<QTcpServer>();
    // Qt's default queue of 50 unaccepted connections overflows when many arrive at once, and
    // the kernel then makes the ones beyond it (a real phone among them) retry a second later.
    // Taking them costs little: those beyond the peer limit are turned away at once.
    server->setListenBacklogSize(listenBacklog);
    // Only the remote's port: a phone looks for it there, so another port would help no one.
    if (!server->listen(m_listenAddress, m_port)) {
        qCWarning(lcRemote).noquote() << "Remote failed:" << server->errorString();
        setRunning(false, u"Remote failed: "_s + server->errorString());
        return;
    }
    connect(server.get(), &QTcpServer::newConnection, this, &MobileRemoteHost::acceptConnections);
    connect(server.get(), &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        const QString reason = m_server->errorString();
        qCWarning(lcRemote).noquote() << "Remote failed:" << reason;
        stop();
        // The failure stays visible until the user starts the remote again.
        setRunning(false, u"Remote failed: "_s + reason);
    });
    m_server = std::move(server);
    setRunning(true, remoteAvailableText());
    m_advertiser.advertise(serviceName(), QString::fromUtf16(SarnRemoteConstants::serviceType),
                           m_server->serverPort());
}

void MobileRemoteHost::stop()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
        m_advertiser.withdraw();
    }
    m_ungreeted.clear();
    const QHash<QUuid, Peer> peers = std::exchange(m_peers, {});
    for (const Peer &peer : peers) {
        peer.connection->cancel();
        peer.connection->deleteLater();
    }
    m_approvals.withdrawAll();
    if (!peers.isEmpty())
        Q_EMIT connectedClientCountChanged();
    setRunning(false, remoteOffText());
}

void MobileRemoteHost::restart()
{
    stop();
    start();
}

void MobileRemoteHost::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        adopt(socket);
}

void MobileRemoteHost::adopt(QTcpSocket *socket)
{
    makeRoomForNewcomer();
    const QUuid id = QUuid::createUuid();
    auto *connection = new SarnRemoteConnection(socket, this);
    auto *deadline = new QTimer(connection);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, id] {
        const auto it = m_peers.constFind(id);
        if (it == m_peers.constEnd())
            return;
        const bool unanswered = !it->isAllowed && it->answerDeadline.hasExpired();
        it->connection->cancelFor(
            !it->hasGreeted ? u"no greeting within %1 ms"_s.arg(m_greetingDeadlineMs)
            : unanswered    ? u"not allowed within %1 ms"_s.arg(m_waitingDeadlineMs)
                            : u"no message for %1 ms"_s.arg(m_idleDeadlineMs));
    });
    connect(connection, &SarnRemoteConnection::messageReceived, this,
            [this, id](const SarnRemoteMessage &message) { handleMessage(id, message); });
    connect(connection, &SarnRemoteConnection::closed, this, [this, id] { removePeer(id); });
    m_peers.insert(id, Peer{connection, deadline, QDeadlineTimer(), false, false, QString(),
                            shownAddress(connection->peerAddress())});
    m_ungreeted.append(id);
    deadline->start(m_greetingDeadlineMs);
    Q_EMIT connectedClientCountChanged();
    connection->start();
    if (m_peers.contains(id))
        sendWelcome(id);
}

void MobileRemoteHost::makeRoomForNewcomer()
{
    // The newcomer may be a phone about to greet; the connection waiting longest had its chance.
    // Turning the newcomer away instead would let a few silent sockets, opened again as they
    // are closed, keep every phone out.
    while (m_ungreeted.size() >= maximumUngreeted) {
        const auto it = m_peers.constFind(m_ungreeted.takeFirst());
        if (it != m_peers.constEnd())
            it->connection->cancelFor(u"no greeting yet, and a newer connection took its place"_s);
    }
}

void MobileRemoteHost::removePeer(const QUuid &id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    // Its own signal may be what brought us here: let it return first.
    it->connection->deleteLater();
    m_peers.erase(it);
    m_ungreeted.removeOne(id);
    m_approvals.withdraw(id);
    Q_EMIT connectedClientCountChanged();
}

void MobileRemoteHost::handleMessage(const QUuid &id, const SarnRemoteMessage &message)
{
    const auto it = m_peers.constFind(id);
    if (it == m_peers.constEnd())
        return;
    // Any message keeps a greeted phone, though never one waiting past the answer's deadline;
    // only its hello lets a newcomer stay past its own.
    if (it->hasGreeted)
        restartDeadline(m_peers[id]);
    const bool isAllowed = it->isAllowed;
    switch (message.type) {
    case SarnRemoteMessageType::Hello:
        handleHello(id, message);
        break;
    case SarnRemoteMessageType::Ping: {
        m_peers[id].connection->send(SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong));
        break;
    }
    case SarnRemoteMessageType::ControlEvent:
        if (isAllowed && message.controlEvent)
            Q_EMIT controlEventReceived(*message.controlEvent);
        break;
    case SarnRemoteMessageType::FullControlEvent:
        if (isAllowed && message.fullControlEvent)
            Q_EMIT fullControlEventReceived(*message.fullControlEvent);
        break;
    case SarnRemoteMessageType::MobileBindingEvent:
        if (isAllowed && message.mobileBindingEvent)
            Q_EMIT mobileBindingEventReceived(*message.mobileBindingEvent);
        break;
    case SarnRemoteMessageType::Welcome:
    case SarnRemoteMessageType::ViewerState:
    case SarnRemoteMessageType::FullControlState:
    case SarnRemoteMessageType::MobileBindingState:
    case SarnRemoteMessageType::Pong:
    case SarnRemoteMessageType::Error:
        break;
    }
}

void MobileRemoteHost::handleHello(const QUuid &id, const SarnRemoteMessage &message)
{
    if (!m_peers.value(id).hasGreeted && !greet(id, message))
        return;
    const Peer &peer = m_peers[id];
    if (!peer.isAllowed)
        m_approvals.ask(id, peer.clientID, message.client ? message.client->name : QString(),
                        peer.address);
    sendWelcome(id);
}

bool MobileRemoteHost::greet(const QUuid &id, const SarnRemoteMessage &message)
{
    Peer &peer = m_peers[id];
    const QString clientID = message.client ? message.client->id : QString();
    const bool isAllowed = m_approvals.isAllowedFrom(clientID, peer.address);
    int allowed = 0;
    int waiting = 0;
    bool isConnectedAlready = false;
    for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it) {
        if (!it->hasGreeted || it->connection->isCancelled())
            continue;
        ++(it->isAllowed ? allowed : waiting);
        isConnectedAlready =
            isConnectedAlready || (!clientID.isEmpty() && it->clientID == clientID);
    }
    // Strangers and allowed phones count apart: however many wait at the prompt, a phone the
    // user let in finds its place.
    if (isAllowed ? allowed >= maximumPeers : waiting >= maximumWaiting) {
        qCWarning(lcRemote).noquote()
            << "Remote turned away a phone from" << peer.address
            << (isAllowed ? "- too many phones" : "- too many phones waiting to be allowed");
        peer.connection->cancel();
        return false;
    }
    // The identifier comes in clear: a second connection saying it would be let in as the
    // phone already connected.
    if (isConnectedAlready) {
        qCWarning(lcRemote).noquote() << "Remote turned away a phone from" << peer.address
                                      << "- its identifier is connected already";
        peer.connection->cancel();
        return false;
    }
    // Who a connection is stays what its first greeting said.
    peer.hasGreeted = true;
    peer.clientID = clientID;
    peer.isAllowed = isAllowed;
    if (!isAllowed)
        peer.answerDeadline = QDeadlineTimer(m_waitingDeadlineMs);
    m_ungreeted.removeOne(id);
    restartDeadline(peer);
    return true;
}

void MobileRemoteHost::restartDeadline(Peer &peer) const
{
    qint64 wait = m_idleDeadlineMs;
    if (!peer.isAllowed)
        wait = std::min(wait, peer.answerDeadline.remainingTime());
    peer.deadline->start(int(std::max<qint64>(0, wait)));
}

void MobileRemoteHost::decide(const QUuid &id, bool allowed)
{
    const auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    if (!allowed) {
        it->connection->cancel();
        return;
    }
    it->isAllowed = true;
    restartDeadline(*it);
    sendWelcome(id);
}

void MobileRemoteHost::dropPhonesOf(const QString &clientID)
{
    for (auto it = m_peers.begin(); it != m_peers.end(); ++it)
        if (it->clientID == clientID)
            it->connection->cancel();
}

bool MobileRemoteHost::hasAllowedPeers() const
{
    return std::any_of(m_peers.cbegin(), m_peers.cend(),
                       [](const Peer &peer) { return peer.isAllowed; });
}

SarnRemoteSessionInfo MobileRemoteHost::currentSession() const
{
    if (const auto &viewer = m_publisher.currentViewerState())
        return viewer->session;
    return {u"empty"_s, u"No Sarn Open"_s, serviceName(), false};
}

void MobileRemoteHost::sendWelcome(const QUuid &id)
{
    if (!m_peers.contains(id))
        return;
    const bool isAllowed = m_peers.constFind(id)->isAllowed;
    SarnRemoteMessage welcome = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Welcome);
    welcome.mobileBindings = QList<SarnRemoteMobileBinding>();
    if (!isAllowed) {
        // Nothing of the document for a phone the user has not let in.
        welcome.session =
            SarnRemoteSessionInfo{u"empty"_s, u"No Sarn Open"_s, serviceName(), false};
        m_peers[id].connection->send(welcome);
        return;
    }
    Q_EMIT stateRefreshRequested();
    if (!m_peers.contains(id))
        return; // the refresh's broadcast may have dropped it
    welcome.session = currentSession();
    welcome.viewer = m_publisher.currentViewerState();
    welcome.fullControl = m_publisher.currentFullControlState();
    welcome.mobileBindings = m_publisher.currentMobileBindings();
    m_peers[id].connection->send(welcome);
    if (m_publisher.currentFullControlState())
        QTimer::singleShot(fullControlFollowUpMs, Qt::PreciseTimer, this,
                           [this, id] { sendFullControlFollowUp(id); });
}

void MobileRemoteHost::sendFullControlFollowUp(const QUuid &id)
{
    // The panel as it is now: one that changed meanwhile was broadcast already, and an older
    // copy would undo that on this phone.
    const auto it = m_peers.constFind(id);
    if (it == m_peers.constEnd() || !it->isAllowed || !m_publisher.currentFullControlState())
        return;
    SarnRemoteMessage message =
        SarnRemoteMessage::outgoing(SarnRemoteMessageType::FullControlState);
    message.session = currentSession();
    message.fullControl = m_publisher.currentFullControlState();
    it->connection->send(message);
}

void MobileRemoteHost::broadcast(const SarnRemoteMessage &message)
{
    // Encoded once for every phone: a viewer state that carries the document is megabytes, and
    // encoding it again for each phone held the GUI thread that many times longer.
    const auto frame = SarnRemoteCodec::encode(message);
    const QByteArray *bytes = std::get_if<QByteArray>(&frame);
    const QList<QUuid> ids = m_peers.keys();
    for (const QUuid &id : ids) {
        const auto it = m_peers.constFind(id);
        if (it == m_peers.constEnd() || !it->isAllowed)
            continue;
        if (bytes)
            it->connection->sendFrame(*bytes);
        else
            it->connection->send(message); // closes it, saying why
    }
}
