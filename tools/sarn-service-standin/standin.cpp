/*
 * Runs a local HTTP server that answers in place of hosted services and logs what it was asked. A
 * request is copied into a record, checked for the headers its route family requires, matched
 * against the scripted replies and only then passed to a handler; the record joins the log before
 * the reply goes out. Replies are sent at once, or held in a shared list until a timer on the
 * given clock fires, releaseStalled() answers them or stopListening() drops them. start() has to
 * come before baseURL() and listenAgain(), as both use the port it stored.
 */
#include "standin.h"

#include "standinauth.h"
#include "standinconnector.h"
#include "standingallery.h"
#include "standinlearn.h"
#include "standinwebapi.h"

#include <service/serviceclock.h>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::Literals::StringLiterals;

SarnStandInReply SarnStandInReply::error(int status, const QString &message)
{
    return json(status,
                QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact));
}

// A reply held back: its responder, and the wait that answers it.
struct SarnServiceStandIn::Pending
{
    // Moved in from handleRequest(), which returns before the reply is written.
    QHttpServerResponder responder;
    SarnStandInReply reply;
    // The responder does not watch its connection: a client that gave up has none to write to.
    QPointer<QTcpSocket> socket;
    // Null when the reply has no delay; the entry then waits for releaseStalled() or
    // stopListening().
    std::unique_ptr<SarnServiceTimer> timer;
};

namespace {

// Gives the upper-case names that script() and requests() compare exactly, so a script for "get"
// matches nothing.
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return u"GET"_s;
    case QHttpServerRequest::Method::Put:
        return u"PUT"_s;
    case QHttpServerRequest::Method::Delete:
        return u"DELETE"_s;
    case QHttpServerRequest::Method::Post:
        return u"POST"_s;
    case QHttpServerRequest::Method::Head:
        return u"HEAD"_s;
    case QHttpServerRequest::Method::Options:
        return u"OPTIONS"_s;
    case QHttpServerRequest::Method::Patch:
        return u"PATCH"_s;
    default:
        return u"OTHER"_s;
    }
}

// Writes in the order of the wire: status line, headers, body. The length comes from the body, so
// an empty one announces 0.
void send(QHttpServerResponder &responder, const SarnStandInReply &reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    bool hasType = false;
    for (const auto &header : reply.headers) {
        responder.writeHeader(header.first, header.second);
        hasType = hasType || header.first.toLower() == "content-type";
    }
    // A reply without a body, such as the redirect of the provider page, gets no type.
    if (!hasType && !reply.body.isEmpty())
        responder.writeHeader("content-type", "application/octet-stream");
    responder.writeHeader("content-length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}

} // namespace

// m_auth and m_webAPI take a reference to an object still under construction. The clock is already
// set by then, because the header declares it before them. The gallery stays null until
// seedGallery().
SarnServiceStandIn::SarnServiceStandIn(SarnServiceClock *clock, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_clock(clock ? clock : &SarnServiceClock::system())
    , m_auth(std::make_unique<SarnStandInAuth>(*this))
    , m_webAPI(std::make_unique<SarnStandInWebAPI>(*this))
    , m_learn(std::make_unique<SarnStandInLearn>())
{}

// Defined here because the header only forward-declares Pending and the handlers, and the smart
// pointers need the full types to delete them.
SarnServiceStandIn::~SarnServiceStandIn() = default;

bool SarnServiceStandIn::start(quint16 port)
{
    // listen() returns the bound port, or 0 on failure. With port 0 the stored number is therefore
    // the one the system picked.
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

void SarnServiceStandIn::stopListening()
{
    for (QTcpServer *server : servers()) {
        // close() only ends the accepting of new connections; those already open are cut off
        // below. The server object stays, so listenAgain() can reopen it.
        server->close();
        // The connections it accepted are its children.
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>())
            socket->abort();
    }
    // A timer that still fires after this finds its weak pointer empty and sends nothing.
    m_pending.clear();
}

bool SarnServiceStandIn::listenAgain()
{
    const QList<QTcpServer *> listening = servers();
    bool listens = !listening.isEmpty();
    // The earlier result is combined last, so one server that fails does not keep the next from
    // being tried. A server still listening counts as a success.
    for (QTcpServer *server : listening)
        listens =
            (server->isListening() || server->listen(QHostAddress::LocalHost, m_port)) && listens;
    return listens;
}

QUrl SarnServiceStandIn::baseURL() const
{
    // signInObject() appends its path straight to this text, so the trailing slash has to stay.
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port) + u"/"_s);
}

void SarnServiceStandIn::script(const QString &method, const QString &pathPattern,
                                SarnStandInReply reply, int times)
{
    m_scripts.append({method, pathPattern, std::move(reply), times});
}

void SarnServiceStandIn::clearScripts()
{
    m_scripts.clear();
}

QList<SarnStandInRequest> SarnServiceStandIn::requests(const QString &method,
                                                       const QString &pathPattern) const
{
    // Anchored at both ends: the pattern "/v1/client" leaves out /v1/client/sessions.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(pathPattern));
    QList<SarnStandInRequest> found;
    for (const SarnStandInRequest &request : m_requests) {
        if (request.method == method && pattern.match(request.path).hasMatch())
            found.append(request);
    }
    return found;
}

QStringList SarnServiceStandIn::violations() const
{
    QStringList found;
    for (const SarnStandInRequest &request : m_requests) {
        if (!request.violation.isEmpty())
            found.append(request.method + u' ' + request.path + u": "_s + request.violation);
    }
    return found;
}

void SarnServiceStandIn::releaseStalled()
{
    // Takes delayed replies as well as stalled ones; both get the 503 in place of the reply they
    // were held for.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &held : pending) {
        if (held->socket && held->socket->state() == QAbstractSocket::ConnectedState)
            send(held->responder, SarnStandInReply::error(503, u"Released by the test."_s));
    }
}

std::optional<SarnStandInReply> SarnServiceStandIn::scripted(const SarnStandInRequest &request)
{
    for (qsizetype index = 0; index < m_scripts.size(); ++index) {
        Script &candidate = m_scripts[index];
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(candidate.pathPattern));
        if (candidate.method != request.method || !pattern.match(request.path).hasMatch())
            continue;
        // Copied before the count goes down, since removeAt() destroys the entry that candidate
        // refers to.
        SarnStandInReply reply = candidate.reply;
        // With times = 2 the first match leaves 1 and the second removes the script; a negative
        // count is never changed. Scripts are tried in the order they were added, so two for one
        // route answer in turn.
        if (candidate.remaining > 0 && --candidate.remaining == 0)
            m_scripts.removeAt(index);
        return reply;
    }
    return std::nullopt;
}

// Returns the reason for a refusal, or an empty string when the headers pass. The learn and
// gallery branches have to stay above the general /api/ one, which demands the bearer token that
// they refuse.
QString SarnServiceStandIn::headerViolation(const SarnStandInRequest &request) const
{
    const QString &path = request.path;
    const bool hasBearer = request.header("authorization").startsWith("Bearer ");
    if (path.startsWith(u"/storage/"_s)) {
        if (request.headers.contains("authorization"))
            return u"storage got an authorization header"_s;
        if (request.headers.contains("accept"))
            return u"storage got an accept header"_s;
        return {};
    }
    if (path.startsWith(u"/api/desktop/learn"_s)) {
        if (request.headers.contains("authorization"))
            return u"learn got an authorization header"_s;
        if (request.headers.contains("x-sarn-desktop-key"))
            return u"learn got the desktop key"_s;
        if (request.header("accept") != "application/json")
            return u"accept is not application/json"_s;
        return {};
    }
    if (path.startsWith(u"/api/desktop/gallery"_s)) {
        if (request.headers.contains("authorization"))
            return u"the gallery got a bearer token"_s;
        if (request.header("x-sarn-desktop-key").isEmpty())
            return u"the gallery got no desktop key"_s;
        return {};
    }
    if (path.startsWith(u"/api/"_s)) {
        if (!hasBearer)
            return u"no bearer token"_s;
        if (request.header("accept") != "application/json")
            return u"accept is not application/json"_s;
        // A POST without a body needs no type. The comparison is exact, so a type with a charset
        // added is refused too.
        if (request.method != u"GET"_s && !request.body.isEmpty() &&
            request.header("content-type") != "application/json")
            return u"a body without a JSON content type"_s;
        return {};
    }
    if (path.startsWith(u"/v1/"_s)) {
        // Only the Bearer prefix is refused: the client token travels in this same header without
        // one.
        if (hasBearer)
            return u"the sign-in service got a bearer token"_s;
        return {};
    }
    return {};
}

void SarnServiceStandIn::seedGallery(const QString &samplesFolder, int itemCount)
{
    m_gallery = std::make_unique<SarnStandInGallery>(samplesFolder, itemCount);
}

// Writes the violation into the request, which handleRequest() logs afterwards. The header check
// comes before the scripts, so a refused request does not use up a scripted reply.
SarnStandInReply SarnServiceStandIn::answer(SarnStandInRequest &request)
{
    request.violation = headerViolation(request);
    if (!request.violation.isEmpty())
        return SarnStandInReply::error(400, u"Header check: "_s + request.violation);
    if (auto reply = scripted(request))
        return *reply;
    if (request.path.startsWith(u"/v1/"_s) || request.path.startsWith(u"/oauth/"_s))
        return m_auth->answer(request);
    if (request.path.startsWith(u"/api/desktop/learn"_s) || request.path.startsWith(u"/learn/"_s))
        return m_learn->answer(request, baseURL());
    if (sarn::standin::isConnectorPage(request))
        return sarn::standin::connectorPage(request);
    // Until a gallery is seeded these paths fall through to the web API.
    if (m_gallery && (request.path.startsWith(u"/api/desktop/gallery"_s) ||
                      request.path.startsWith(u"/gallery/"_s)))
        return m_gallery->answer(request, baseURL());
    return m_webAPI->answer(request);
}

bool SarnServiceStandIn::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    SarnStandInRequest logged;
    logged.method = methodName(request.method());
    // For /storage/a%20b the path reads "/storage/a b", while rawPath keeps the escape.
    logged.path = request.url().path(QUrl::FullyDecoded);
    logged.rawPath = request.url().path(QUrl::FullyEncoded);
    logged.query = request.query();
    for (const auto &header : request.headers())
        logged.headers.insert(header.first.toLower(), header.second);
    logged.body = request.body();
    SarnStandInReply reply = answer(logged);
    // The general delay only fills a gap: a scripted delay or stall wins. A scripted delay of 0
    // counts as set and still goes through the clock.
    if (m_replyDelayMs && !reply.stalls && !reply.delayMs)
        reply.delayMs = m_replyDelayMs;
    // Logged after answer(), which fills in the violation, and before sending, so a client that
    // has its reply can count on the log entry.
    m_requests.append(logged);
    Q_EMIT requestLogged(logged);

    QHttpServerResponder responder = makeResponder(request, socket);
    if (!reply.stalls && !reply.delayMs) {
        send(responder, reply);
        return true;
    }
    auto pending = std::make_shared<Pending>(Pending{std::move(responder), reply, socket, nullptr});
    m_pending.append(pending);
    if (reply.delayMs) {
        // The entry owns the timer, so a shared pointer in the callback would form a cycle and
        // keep both alive.
        std::weak_ptr<Pending> weak = pending;
        pending->timer =
            m_clock->start(std::chrono::milliseconds(*reply.delayMs), this, [this, weak] {
                const auto held = weak.lock();
                if (!held)
                    return;
                // held keeps the entry alive after it leaves the list, until the reply is written.
                m_pending.removeOne(held);
                if (held->socket)
                    send(held->responder, held->reply);
            });
    }
    return true;
}

void SarnServiceStandIn::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    send(responder, SarnStandInReply::error(404, u"No such route."_s));
}
