// The calls Save to My Sarns makes, made bare, one after the other as the save makes them: the
// account, then a ticket and a streamed PUT for the document, its cover and its preview video,
// the commit and the rename. Each reply is read whole and parsed only for what the next call
// needs. The floor of the save's upload stage: the same exchanges, the same bodies, without the
// application's flow around them.
#pragma once

#include <service/desktopaccount.h>
#include <service/desktopaccountclient.h>
#include <service/desktoplibraryrecords.h>
#include <service/desktoplibraryrequests.h>
#include <service/desktopreplyobject.h>
#include <service/lowdelayconnections.h>

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sarn::bench {

// A bare streamed PUT with the socket option the service call sets (lowdelayconnections.h: no
// delay once the body flows, and again once it is all sent), so its last piece does not wait for
// a delayed acknowledgement the application avoids.
inline QNetworkReply *barePut(QNetworkAccessManager &network, const QNetworkRequest &request,
                              QIODevice *body)
{
    QNetworkReply *reply = network.put(request, body);
    const QUrl peer = request.url();
    auto flowing = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [peer, flowing](qint64 sent, qint64) {
                         if (sent > 0 && !std::exchange(*flowing, true))
                             sarn::sendWithoutDelayTo(peer);
                     });
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [peer] { sarn::sendWithoutDelayTo(peer); });
    return reply;
}

class BareLibrarySave
{
public:
    // A cover image or a preview video as the save uploads it.
    using Media = SarnDesktopUploadMedia;

    BareLibrarySave(QNetworkAccessManager &network, QUrl service, QString token)
        : m_network(network)
        , m_service(std::move(service))
        , m_token(std::move(token))
    {}

    // One save of the file at path with the two media; the first save makes the item, the
    // later ones update it, as the window's saves of one document do.
    void save(const QString &path, const Media &cover, const Media &video,
              std::function<void()> finished)
    {
        auto run = std::make_shared<Run>();
        run->path = path;
        run->cover = cover;
        run->video = video;
        run->finished = std::move(finished);
        send(request(QStringLiteral("api/desktop/me"),
                     {{QStringLiteral("limit"), QStringLiteral("1")}}),
             "GET", QByteArray(), [this, run](const QByteArray &body) {
                 const auto account =
                     DesktopReplyObject::recordFromBody<SarnDesktopAccountResponse>(body);
                 if (m_key.isEmpty())
                     m_key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
                 run->folder =
                     QStringLiteral("library/") + account.account.clerkUserId + u'/' + m_key;
                 auto *file = new QFile(run->path);
                 if (!file->open(QIODevice::ReadOnly))
                     qFatal("cannot read the document");
                 run->size = file->size();
                 upload(run->folder + QStringLiteral("/source.sarn"),
                        QStringLiteral("application/json"), file, [this, run] {
                            uploadMedia(run, run->cover, [this, run] {
                                uploadMedia(run, run->video, [this, run] { commit(run); });
                            });
                        });
             });
    }

private:
    struct Run
    {
        QString path;
        Media cover;
        Media video;
        QString folder;
        QString coverPath;
        QString videoPath;
        qint64 size = 0;
        std::function<void()> finished;
    };

    QNetworkRequest request(const QString &path, const QList<QPair<QString, QString>> &query = {})
    {
        QUrl url = m_service.resolved(QUrl(path));
        if (!query.isEmpty()) {
            QUrlQuery items;
            items.setQueryItems(query);
            url.setQuery(items);
        }
        QNetworkRequest made(url);
        made.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        made.setRawHeader("accept", "application/json");
        made.setRawHeader("content-type", "application/json");
        return made;
    }

    // A call whose reply is read whole; anything but a 2xx stops the benchmark.
    void send(const QNetworkRequest &made, const QByteArray &method, const QByteArray &body,
              std::function<void(const QByteArray &)> answered)
    {
        QNetworkReply *reply = body.isNull() ? m_network.sendCustomRequest(made, method)
                                             : m_network.sendCustomRequest(made, method, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, answered] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status / 100 != 2)
                qFatal("a bare save call was refused: %d %s", status,
                       qPrintable(reply->url().path()));
            answered(reply->readAll());
        });
    }

    // A ticket, then the body streamed to its address with the socket option the service call
    // sets (lowdelayconnections.h).
    void upload(const QString &pathname, const QString &contentType, QIODevice *data,
                std::function<void()> sent)
    {
        const QByteArray ticketBody =
            SarnDesktopLibraryUploadRequest{pathname, contentType, data->size()}.body();
        send(request(QStringLiteral("api/library/upload-token")), "POST", ticketBody,
             [this, data, contentType, sent](const QByteArray &body) {
                 const auto ticket =
                     DesktopReplyObject::recordFromBody<SarnDesktopLibraryUploadResponse>(body);
                 if (!ticket.uploadUrl)
                     qFatal("the stand-in offered no upload");
                 const QUrl address(*ticket.uploadUrl);
                 QNetworkRequest put(address);
                 put.setRawHeader("content-type", contentType.toUtf8());
                 QNetworkReply *reply = barePut(m_network, put, data);
                 data->setParent(reply);
                 QObject::connect(reply, &QNetworkReply::finished, reply, [reply, sent] {
                     reply->deleteLater();
                     if (reply->error() != QNetworkReply::NoError)
                         qFatal("a bare upload failed: %s", qPrintable(reply->errorString()));
                     sent();
                 });
             });
    }

    void uploadMedia(const std::shared_ptr<Run> &run, const Media &media,
                     std::function<void()> sent)
    {
        auto *buffer = new QBuffer;
        buffer->setData(media.data);
        buffer->open(QIODevice::ReadOnly);
        const bool isVideo = media.contentType.startsWith(QStringLiteral("video/"));
        const QString path = run->folder + QStringLiteral("/cover.") +
                             (isVideo ? sarn::coverVideoExtension(media.contentType)
                                      : sarn::coverImageExtension(media.contentType))
                                 .value_or(QString());
        (isVideo ? run->videoPath : run->coverPath) = path;
        upload(path, media.contentType, buffer, std::move(sent));
    }

    void commit(const std::shared_ptr<Run> &run)
    {
        SarnDesktopLibraryCommitRequest committed;
        committed.title = QStringLiteral("Floor");
        committed.sarnBlobPath = run->folder + QStringLiteral("/source.sarn");
        committed.coverImagePath = run->coverPath;
        committed.coverVideoPath = run->videoPath;
        committed.sizeBytes = run->size;
        const QString target =
            m_itemID ? QStringLiteral("api/library/") + *m_itemID : QStringLiteral("api/library");
        send(request(target), m_itemID ? "PATCH" : "POST", *committed.body(),
             [this, run](const QByteArray &body) {
                 m_itemID =
                     DesktopReplyObject::recordFromBody<SarnDesktopLibraryCommitResponse>(body).id;
                 const QByteArray renamed =
                     SarnDesktopRenameMySarnRequest{QStringLiteral("Floor")}.body();
                 send(request(QStringLiteral("api/desktop/my-sarns/") + *m_itemID), "PATCH",
                      renamed, [run](const QByteArray &) { run->finished(); });
             });
    }

    QNetworkAccessManager &m_network;
    QUrl m_service;
    QString m_token;
    QString m_key;
    std::optional<QString> m_itemID;
};

} // namespace sarn::bench
