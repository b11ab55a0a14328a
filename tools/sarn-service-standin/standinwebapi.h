// The stand-in's web API: one account per signed-in user of the stand-in's sign-in service, a
// cloud library held in memory, direct uploads to the stand-in's own storage route, generation
// jobs that advance on the stand-in's clock (SarnStandInLibrary), the tool update and the skill
// ticket.
#pragma once

#include "standinlibrary.h"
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
    QByteArray storedBlob(const QString &pathname) const { return m_library.blob(pathname); }
    qint64 storedBlobSize(const QString &pathname) const;
    // The library's items, by id, as the service reports them.
    const QMap<QString, QJsonObject> &items() const { return m_library.items(); }
    SarnStandInLibrary &library() { return m_library; }
    // The account fields of every user: credits, library figures (merged over the defaults).
    void setAccountOverrides(const QJsonObject &account) { m_accountOverrides = account; }
    // Generation jobs finish this long after they were made.
    void setJobDurationMs(qint64 ms) { m_library.setJobDurationMs(ms); }

private:
    SarnStandInReply account(const QString &userID, const SarnStandInRequest &request);
    SarnStandInReply saveInline(const QString &userID, const QString &itemID,
                                const QJsonObject &body);
    SarnStandInReply commit(const QString &userID, const QString &itemID, const QJsonObject &body);
    SarnStandInReply job(const QString &userID, const QString &id);
    // The page a public link opens: the item's title and cover; 404 unless it was published.
    SarnStandInReply publicPage(const QString &itemID) const;
    SarnStandInReply itemAction(const QString &userID, const QString &id, const QString &action,
                                const QString &method, const QJsonObject &body);

    SarnServiceStandIn &m_standIn;
    SarnStandInLibrary m_library;
    QJsonObject m_accountOverrides;
};
