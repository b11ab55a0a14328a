// The stand-in's learn articles: pages of 12 summaries (two pages), articles made of every kind
// of block (pictures, a video, embedded pages, link cards, nested steps), a long one of 50
// blocks, one whose embedded page probes what it can reach, and one that always fails; their
// covers, pictures, video and pages, all served on 127.0.0.1. Embedded pages are named by
// embedHost, so a test can give them a name its tool network rules treat as the web.
#pragma once

#include "standinrecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

class SarnStandInLearn
{
public:
    static constexpr int articleCount = 14;
    static inline const QString failingSlug = QStringLiteral("unavailable-article");
    static inline const QString failingMessage =
        QStringLiteral("This article could not be loaded.");

    SarnStandInLearn();

    // Answers GET api/desktop/learn, api/desktop/learn/<slug> and learn/media/<name>.
    SarnStandInReply answer(const SarnStandInRequest &request, const QUrl &baseURL) const;

    // The host embedded pages and html covers are addressed by (127.0.0.1 unless told).
    void setEmbedHost(const QString &host) { m_embedHost = host; }
    // The summaries, in list order.
    const QList<QJsonObject> &summaries() const { return m_summaries; }

private:
    QJsonObject article(const QJsonObject &summary, const QUrl &baseURL) const;
    QUrl media(const QUrl &baseURL, const QString &name, bool embedded = false) const;
    QJsonObject addressed(QJsonObject value, const QUrl &baseURL) const;
    SarnStandInReply mediaReply(const QString &name) const;

    QList<QJsonObject> m_summaries;
    QString m_embedHost = QStringLiteral("127.0.0.1");
};
