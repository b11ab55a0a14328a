// The stand-in's cloud library and generation jobs, per signed-in user: items in the order they
// were made (newest first), a change feed whose position is the sync cursor (every put and
// removal moves it), pages of the account route, and jobs that advance on the stand-in's clock
// (queued, then running, then done with a document made into a new item; a prompt with the word
// "fail" in it fails instead). Seeded, every user's library starts with the sample tools.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class SarnServiceStandIn;

class SarnStandInLibrary
{
public:
    explicit SarnStandInLibrary(SarnServiceStandIn &standIn);

    // Every user's items, by id.
    const QMap<QString, QJsonObject> &items() const { return m_items; }
    bool owns(const QString &userID, const QString &itemID) const;
    // A fresh item record (its document served at files/<documentPath>).
    QJsonObject makeItem(const QString &id, const QString &title,
                         const QString &documentPath) const;
    QString newItemID();
    // Inserts or replaces the user's item; the change feed moves on.
    void put(const QString &userID, const QJsonObject &item);
    bool remove(const QString &userID, const QString &itemID);

    // The account route's page: items from the text cursor (an offset), nextCursor when more.
    QJsonObject page(const QString &userID, int limit, const QString &cursor);
    // Changes after the cursor, at most limit of them; hasMore when the feed holds more.
    QJsonObject sync(const QString &userID, int limit, qint64 cursor);
    QJsonArray jobs(const QString &userID);

    QJsonObject createJob(const QString &userID, const QJsonObject &value);
    std::optional<QJsonObject> job(const QString &userID, const QString &id);
    bool removeJob(const QString &userID, const QString &id);
    void setJobDurationMs(qint64 ms) { m_jobDurationMs = ms; }

    // Every user's library starts with one item per sample document in the folder.
    void seed(const QString &samplesFolder);

    QByteArray blob(const QString &pathname) const { return m_blobs.value(pathname); }
    bool hasBlob(const QString &pathname) const { return m_blobs.contains(pathname); }
    void setBlob(const QString &pathname, QByteArray bytes) { m_blobs.insert(pathname, bytes); }

private:
    struct Change
    {
        qint64 position = 0;
        QString userID;
        QString itemID;
        bool removed = false;
    };
    struct Sample
    {
        QString name; // the file's base name, which names its covers in the seeded gallery
        QString title;
        QByteArray document;
    };
    struct Job
    {
        QString userID;
        QJsonObject record;
        qint64 createdMs = 0;
        bool settled = false;
    };

    void ensureSeeded(const QString &userID);
    // The sample's square cover where the seeded gallery serves it.
    void addCover(QJsonObject &item, const Sample &sample) const;
    // Moves every job on to where the clock says it is.
    void advanceJobs();
    void settle(Job &job);
    QStringList orderedItemIDs(const QString &userID) const;

    SarnServiceStandIn &m_standIn;
    QMap<QString, QJsonObject> m_items;
    QMap<QString, QString> m_owners;
    QMap<QString, qint64> m_madeOrder;
    QList<Change> m_changes;
    qint64 m_position = 0;
    QMap<QString, Job> m_jobs;
    QStringList m_jobOrder;
    QMap<QString, QByteArray> m_blobs;
    QList<Sample> m_samples;
    QSet<QString> m_seededUsers;
    qint64 m_jobDurationMs = 5000;
    int m_nextID = 1;
    qint64 m_madeCount = 0;
    int m_nextSample = 0;
};
