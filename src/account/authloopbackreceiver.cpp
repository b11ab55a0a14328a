/*
 * Runs a one-shot HTTP listener on the loopback interface that waits for a browser redirect and
 * hands on the nonce it carries. listen() has to succeed before redirectURL() is used, because the
 * port is known only then. Each accepted socket gets its own buffer, which read() fills until the
 * request head is complete and nonceOf() can judge it. The done flag is shared by all connections
 * and by stop(), so at most one request is reported.
 */
#include "authloopbackreceiver.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype headLimit = 8 * 1024;
// Counted from the moment of accepting, so bytes that trickle in do not extend it.
constexpr int requestTimeLimitMs = 10'000;
const QString callbackPath = u"/callback"_s;

// The text goes into the HTML as it is, so it must already be valid markup; the callers pass fixed
// literals. The length is taken from the finished body, in bytes.
QByteArray page(int status, const QByteArray &reason, const QByteArray &text)
{
    const QByteArray body =
        "<!doctype html><meta charset=\"utf-8\"><title>Sarn.Kelm</title><p>" + text + "</p>";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: "
           "close\r\n\r\n" +
           body;
}

QString randomState()
{
    // 128 random bits, as URL-safe text.
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill exactly the 16 bytes. Encoded without the two padding signs they give
    // 22 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

AuthLoopbackReceiver::AuthLoopbackReceiver(QObject *parent)
    : QObject(parent)
    , m_state(randomState())
{
    connect(&m_server, &QTcpServer::newConnection, this, &AuthLoopbackReceiver::accept);
}

AuthLoopbackReceiver::~AuthLoopbackReceiver() = default;

bool AuthLoopbackReceiver::listen()
{
    // Port 0 lets the system choose a free port.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl AuthLoopbackReceiver::redirectURL() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(m_server.serverPort());
    url.setPath(callbackPath);
    url.setQuery(u"state="_s + m_state);
    return url;
}

void AuthLoopbackReceiver::stop()
{
    // Closing the server ends only the listening; sockets accepted earlier can still deliver a
    // request, and this flag makes read() refuse it.
    m_done = true;
    m_server.close();
}

void AuthLoopbackReceiver::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Shared with the readyRead handler, which keeps the buffer alive for as long as the
        // socket's connection exists.
        auto connection = std::make_shared<Connection>();
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, connection] { read(socket, *connection); });
        // A request that never arrives whole is dropped.
        QTimer::singleShot(requestTimeLimitMs, socket, [socket] { socket->abort(); });
    }
}

void AuthLoopbackReceiver::read(QTcpSocket *socket, Connection &connection)
{
    if (connection.answered) {
        socket->readAll();
        return;
    }
    QByteArray &head = connection.head;
    // Reads at most one byte past the limit: 8192 bytes without a blank line still wait for more,
    // while 8193 prove the head too long and are refused.
    head += socket->read(headLimit + 1 - head.size());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 && head.size() <= headLimit)
        return;
    connection.answered = true;
    const QString nonce = end < 0 || m_done ? QString() : nonceOf(head.left(end));
    if (nonce.isEmpty()) {
        socket->write(
            page(400, "Bad Request", "This is not the sign-in Sarn.Kelm is waiting for."));
        socket->disconnectFromHost();
        return;
    }
    // The state is settled and the listener closed before the signal goes out, so a handler
    // already finds the receiver finished.
    m_done = true;
    socket->write(page(200, "OK", "You are signed in. You can return to Sarn.Kelm."));
    socket->disconnectFromHost();
    m_server.close();
    Q_EMIT received(nonce);
}

QString AuthLoopbackReceiver::nonceOf(const QByteArray &head) const
{
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[1].startsWith('/'))
        return {};
    // The host only completes the target into a URL that can be parsed. For "GET
    // /callback?state=S&rotating_token_nonce=N HTTP/1.1", with S the expected state, the result is
    // N; without a nonce it is empty, which read() treats as a refusal.
    const QUrl target(u"http://127.0.0.1"_s + QString::fromLatin1(requestLine[1]),
                      QUrl::StrictMode);
    if (!target.isValid() || target.path() != callbackPath)
        return {};
    const QUrlQuery query(target);
    if (query.queryItemValue(u"state"_s, QUrl::FullyDecoded) != m_state)
        return {};
    return query.queryItemValue(u"rotating_token_nonce"_s, QUrl::FullyDecoded);
}
