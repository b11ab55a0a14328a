/*
 * Passes URLs between two processes of the same user over a local socket, with one framed JSON
 * message and a one-byte answer per connection. On the sending side, forwardToRunningInstance
 * encodes the frame, connects, checks the peer and waits for the answer. On the serving side,
 * listen claims the name, acceptConnections checks and times each peer, and readMessage gathers
 * the frame, answers and emits a signal. Both sides share the limits on size and count, so an
 * oversized list is refused before a connection is made.
 */
#include "singleinstance.h"

#include "document/jsontext.h"
#include "runtime/editorclock.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype headerBytes = 4;
constexpr char acknowledgement = '\x06';
// A local socket connects at once or not at all; this only bounds a stuck peer.
constexpr int connectTimeoutMs = 1000;

struct ForwardedMessage
{
    QList<QUrl> urls;
    bool isReopen = false;
};

std::optional<QByteArray> encodeFrame(const QList<QUrl> &urls)
{
    if (urls.size() > SingleInstanceChannel::maximumURLCount)
        return std::nullopt;
    QJsonArray entries;
    for (const QUrl &url : urls)
        entries.append(url.toString(QUrl::FullyEncoded));
    const std::optional<QString> text = sarn::compactJsonText(QJsonObject{{u"urls"_s, entries}});
    if (!text)
        return std::nullopt;
    const QByteArray body = text->toUtf8();
    if (body.size() > SingleInstanceChannel::maximumMessageBytes)
        return std::nullopt;
    QByteArray frame(headerBytes, '\0');
    // The length counts the body alone. A body of 11 bytes gets the header 00 00 00 0B and makes a
    // frame of 15 bytes.
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

std::optional<ForwardedMessage> decodeMessage(const QByteArray &body)
{
    const QJsonValue parsed = sarn::parseJson(body);
    const QJsonValue entries = parsed.toObject().value(u"urls"_s);
    if (!parsed.isObject() || !entries.isArray())
        return std::nullopt;
    const QJsonArray array = entries.toArray();
    if (array.size() > SingleInstanceChannel::maximumURLCount)
        return std::nullopt;
    ForwardedMessage message;
    // Taken from the array as sent, before entries are filtered. A list holding only relative URLs
    // is thus no request to reopen: it yields a message with no URLs.
    message.isReopen = array.isEmpty();
    for (const QJsonValue &entry : array) {
        if (!entry.isString())
            return std::nullopt;
        const QUrl url(entry.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            message.urls.append(url);
    }
    return message;
}

// The socket's file already limits it to the user; the kernel's word on the peer makes sure.
bool peerIsCurrentUser(const QLocalSocket &socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return descriptor >= 0 &&
           ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

// Deletion is deferred because this can run inside one of the socket's own signals. The socket may
// also have deleteLater connected to disconnected; asking twice is harmless.
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QObject *parent)
    : SingleInstanceChannel(defaultServerName(), EditorClock::system(), parent)
{}

SingleInstanceChannel::SingleInstanceChannel(const QString &serverName, EditorClock &clock,
                                             QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_clock(clock)
    , m_server(new QLocalServer(this))
{
    // The option takes effect when the socket is created, so it has to be set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this,
            &SingleInstanceChannel::acceptConnections);
}

QString SingleInstanceChannel::defaultServerName()
{
    const QString name = u"kelm.sarn.viewer-"_s + QString::number(::getuid());
    // The runtime folder belongs to the user alone, so nobody else can take the name first.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? name : folder + u'/' + name;
}

bool SingleInstanceChannel::listen()
{
    if (m_server->isListening())
        return true;
    {
        // Asked before binding, so a running instance never loses its name to a new one.
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(connectTimeoutMs)) {
            probe.abort();
            return false;
        }
    }
    // A leftover socket file would make listen() fail with the address in use. Removing it comes
    // after the probe, since it would also take the name from a server that is still running.
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

bool SingleInstanceChannel::isListening() const
{
    return m_server->isListening();
}

bool SingleInstanceChannel::forwardToRunningInstance(const QList<QUrl> &urls)
{
    const std::optional<QByteArray> frame = encodeFrame(urls);
    if (!frame)
        return false;

    QLocalSocket socket;
    QEventLoop loop;
    bool finished = false;
    bool taken = false;
    const auto finish = [&finished, &loop] {
        // The flag is needed besides quit(), which does nothing to a loop that is not running yet.
        // If the connection ends before exec(), the flag keeps the wait from starting.
        finished = true;
        loop.quit();
    };
    connect(&socket, &QLocalSocket::readyRead, &loop, [&socket, &taken, finish] {
        // Any other first byte counts as not taken, and so does a connection that closes or fails
        // without an answer.
        taken = socket.read(1) == QByteArray(1, acknowledgement);
        finish();
    });
    connect(&socket, &QLocalSocket::disconnected, &loop, finish);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);

    socket.connectToServer(m_serverName);
    // The peer is checked before the write, so the URLs do not reach a server of another user.
    if (!socket.waitForConnected(connectTimeoutMs) || !peerIsCurrentUser(socket))
        return false;
    socket.write(*frame);
    const EditorClock::Token timeout = m_clock.schedule(messageTimeout, &loop, finish);
    if (!finished)
        loop.exec();
    // The scheduled callback refers to locals of this function, so it must not outlive the call.
    m_clock.cancel(timeout);
    return taken;
}

void SingleInstanceChannel::acceptConnections()
{
    // One newConnection signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsCurrentUser(*socket)) {
            drop(socket);
            continue;
        }
        // Room for exactly the largest allowed frame, 4 + 65536 = 65540 bytes. A smaller buffer
        // would keep such a frame from ever being complete in readMessage.
        socket->setReadBufferSize(headerBytes + maximumMessageBytes);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // The time runs from acceptance and is not extended by arriving bytes, so a slow sender
        // cannot hold the connection open.
        m_clock.schedule(messageTimeout, socket, [socket] { drop(socket); });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstanceChannel::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < headerBytes)
        return;
    uchar header[headerBytes];
    // Peeking leaves the header in the buffer. If the body is still incomplete, the next readyRead
    // starts again from the same four bytes.
    socket->peek(reinterpret_cast<char *>(header), headerBytes);
    const quint32 length = qFromBigEndian<quint32>(header);
    // Tested before waiting for the body, which could not fit the read buffer and would only run
    // into the timeout.
    if (length > maximumMessageBytes) {
        drop(socket);
        return;
    }
    if (socket->bytesAvailable() < headerBytes + qint64(length))
        return;
    socket->skip(headerBytes);
    const std::optional<ForwardedMessage> message = decodeMessage(socket->read(length));
    // One message per connection: whatever follows is never read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!message) {
        drop(socket);
        return;
    }
    socket->write(QByteArray(1, acknowledgement));
    // Closes only after pending bytes are written, so the answer still goes out; abort() would
    // discard it.
    socket->disconnectFromServer();
    // When every entry was filtered out, the message has been acknowledged but neither signal is
    // sent.
    if (message->isReopen)
        Q_EMIT reopenRequested();
    else if (!message->urls.isEmpty())
        Q_EMIT urlsReceived(message->urls);
}
