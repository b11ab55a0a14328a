// A local stand-in of the hosted services on 127.0.0.1 at a free port, for tests, benchmarks and
// trying the account flows by hand: the web API (an account, a cloud library with direct
// uploads to a storage route of its own, generation jobs, the tool update, the skill ticket)
// and the sign-in service with its provider page. Each route family checks the headers the
// client must (and must not) send; a request that fails the check is logged with the reason
// and refused with 400. Tests script replies per route (once or always, at once, later on the
// stand-in's clock, or never) and read the log of every request.
#pragma once

#include "standinrecords.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class SarnServiceClock;
class SarnStandInAuth;
class SarnStandInGallery;
class SarnStandInLearn;
class SarnStandInWebAPI;

class SarnServiceStandIn : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // clock: where delayed replies and token lives are measured; the system's by default.
    explicit SarnServiceStandIn(SarnServiceClock *clock = nullptr, QObject *parent = nullptr);
    ~SarnServiceStandIn() override;

    // Listens on 127.0.0.1; port 0 takes a free one. False when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port>/
    QUrl baseURL() const;

    // The next `times` requests of this method whose path matches (a regular expression over
    // the whole decoded path) get the reply instead of the stand-in's own; times < 0: all.
    void script(const QString &method, const QString &pathPattern, SarnStandInReply reply,
                int times = 1);
    void clearScripts();

    const QList<SarnStandInRequest> &requests() const { return m_requests; }
    // The logged requests of one method and path pattern, in order.
    QList<SarnStandInRequest> requests(const QString &method, const QString &pathPattern) const;
    void clearLog() { m_requests.clear(); }
    // Requests refused by the header check.
    QStringList violations() const;
    // Answers every stalled request now, with 503.
    void releaseStalled();
    // Every reply not delayed by a script comes this long after its request (a slow service);
    // none answers at once again.
    void setReplyDelay(std::optional<qint64> delayMs) { m_replyDelayMs = delayMs; }
    // Gone from the network, its state kept: stops listening and drops every open connection
    // (a request under way gets no answer). listenAgain() takes the same port back.
    void stopListening();
    bool listenAgain();

    // The seeded gallery: items made from the samples in the folder; none until seeded, when
    // the gallery routes answer 404.
    void seedGallery(const QString &samplesFolder, int itemCount = 150);
    SarnStandInGallery *gallery() const { return m_gallery.get(); }

    // The learn articles, always served.
    SarnStandInLearn &learn() const { return *m_learn; }
    SarnStandInAuth &auth() const { return *m_auth; }
    SarnStandInWebAPI &webAPI() const { return *m_webAPI; }
    SarnServiceClock &clock() const { return *m_clock; }

Q_SIGNALS:
    // Every request, after it was logged.
    void requestLogged(const SarnStandInRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Script
    {
        QString method;
        QString pathPattern;
        SarnStandInReply reply;
        int remaining;
    };
    struct Pending;

    QString headerViolation(const SarnStandInRequest &request) const;
    SarnStandInReply answer(SarnStandInRequest &request);
    std::optional<SarnStandInReply> scripted(const SarnStandInRequest &request);

    SarnServiceClock *m_clock;
    std::unique_ptr<SarnStandInAuth> m_auth;
    std::unique_ptr<SarnStandInWebAPI> m_webAPI;
    std::unique_ptr<SarnStandInGallery> m_gallery;
    std::unique_ptr<SarnStandInLearn> m_learn;
    quint16 m_port = 0;
    std::optional<qint64> m_replyDelayMs;
    QList<Script> m_scripts;
    QList<SarnStandInRequest> m_requests;
    QList<std::shared_ptr<Pending>> m_pending;
};
