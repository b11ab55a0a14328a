// What the service stand-in logs of each request and what a script answers with.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

struct SarnStandInRequest
{
    QString method;
    QString path;    // decoded
    QString rawPath; // as sent, escapes kept
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    // Why the route family's header check refused it; empty when it passed.
    QString violation;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct SarnStandInReply
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answered this long after the request on the stand-in's clock; none answers at once.
    std::optional<qint64> delayMs;
    // Never answered (until the stand-in stops): a stalled route.
    bool stalls = false;

    static SarnStandInReply json(int status, const QByteArray &body)
    {
        SarnStandInReply reply;
        reply.status = status;
        reply.body = body;
        reply.headers = {{"content-type", "application/json"}};
        return reply;
    }
    static SarnStandInReply error(int status, const QString &message);
};
