// The stand-in's web API: one account per signed-in user of the stand-in's sign-in service, a
// cloud library held in memory, direct uploads to the stand-in's own storage route, generation
// jobs that finish after a while on the stand-in's clock, the tool update and the skill ticket.
#pragma once

#include "standinrecords.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

class SarnServiceStandIn;

class SarnStandInWebAPI
{
public:
    explicit SarnStandInWebAPI(SarnServiceStandIn &standIn);

    SarnStandInReply answer(const SarnStandInRequest &request);

    // The bytes stored under a storage path; empty when none.
    QByteArray storedBlob(const QString &pathname) const { return m_blobs.value(pathname); }
    qint64 storedBlobSize(const QString &pathname) const;
    // The library's items, by id, as the service reports them.
    const QMap<QString, QJsonObject> &items() const { return m_items; }
    // The account fields of every user: credits, library figures (merged over the defaults).
    void setAccountOverrides(const QJsonObject &account) { m_accountOverrides = account; }
    // Generation jobs finish this long after they were made.
    void setJobDurationMs(qint64 ms) { m_jobDurationMs = ms; }

private:
    SarnStandInReply account(const QString &userID, const SarnStandInRequest &request) const;
    SarnStandInReply saveInline(const QString &userID, const QString &itemID,
                                const QJsonObject &body);
    SarnStandInReply commit(const QString &userID, const QString &itemID, const QJsonObject &body);
    SarnStandInReply job(const QString &id) const;
    QJsonObject makeItem(const QString &id, const QString &title) const;
    QJsonObject page(int limit) const;

    SarnServiceStandIn &m_standIn;
    QMap<QString, QByteArray> m_blobs;
    QMap<QString, QJsonObject> m_items;
    QMap<QString, QJsonObject> m_jobs;
    QMap<QString, qint64> m_jobEnds;
    QJsonObject m_accountOverrides;
    qint64 m_jobDurationMs = 5000;
    int m_nextID = 1;
};
