// The client of the hosted web API: the signed-in user's account snapshot, the cloud library
// ("My Sarns"), generation jobs, the tool update and the skill download ticket.
//
// A plain value around the service's address, the one network manager of its thread and the
// clock its time-outs run on; it keeps no state between calls. Every operation takes the bearer
// token of the current session (the caller asks the session for it just before), runs
// asynchronously and calls back once on the caller's thread with the decoded record or the
// error; nothing is retried. Replies are outside input: they are decoded strictly, and no
// header, body or full address of a call is ever logged.
#pragma once

#include "bearertokenrefusals.h"
#include "desktopaccount.h"
#include "desktopgenerationrecords.h"
#include "desktopgenerationrequests.h"
#include "desktoplibraryrecords.h"
#include "desktoplibraryrequests.h"
#include "desktopreplylimits.h"
#include "desktopresult.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class SarnServiceClock;

struct SarnDesktopServiceEndpoint
{
    // The web API's root: https, or http on this computer's loopback (tests, the stand-in).
    QUrl baseURL;
    QNetworkAccessManager *network = nullptr;
    SarnServiceClock *clock = nullptr;
    std::chrono::milliseconds requestTimeout{60'000};
    std::chrono::milliseconds updateTimeout{200'000}; // the tool update's
    std::chrono::milliseconds resourceTimeout{600'000};
    // Told of every token a call was refused with; none by default. Outlives every call.
    SarnBearerTokenRefusals *refusals = nullptr;
};

// The document a save sends: bytes already in memory, or a file it is streamed from.
class SarnDesktopSaveDocument
{
public:
    static SarnDesktopSaveDocument fromBytes(QByteArray utf8);
    static SarnDesktopSaveDocument fromFile(QString path);

    // -1 when the file cannot be read.
    qint64 size() const;
    // A device over the bytes, opened for reading; none when the file cannot be opened.
    std::unique_ptr<QIODevice> open() const;
    // The whole document, for the inline form; none when the file cannot be read.
    std::optional<QByteArray> readAll() const;

private:
    std::optional<QByteArray> m_bytes;
    QString m_path;
};

struct SarnDesktopSaveInput
{
    QString title;
    SarnDesktopSaveDocument document = SarnDesktopSaveDocument::fromBytes({});
    std::optional<QString> itemID; // the item to replace; none for a new one
    std::optional<SarnDesktopUploadMedia> coverImage;
    std::optional<SarnDesktopUploadMedia> coverVideo;
    std::optional<double> aspectRatio;
};

class SarnDesktopAccountClient
{
public:
    // The most UTF-8 bytes a saved document may have: 30 MiB.
    static constexpr qint64 documentSizeLimit = 31'457'280;

    explicit SarnDesktopAccountClient(SarnDesktopServiceEndpoint endpoint);

    const SarnDesktopServiceEndpoint &endpoint() const { return m_endpoint; }

    void fetchAccount(const QString &token, int limit, const std::optional<QString> &cursor,
                      QObject *context, SarnDesktopCallback<SarnDesktopAccountResponse> done) const;
    void syncMySarns(const QString &token, int limit, std::optional<qint64> cursor,
                     QObject *context,
                     SarnDesktopCallback<SarnDesktopMySarnsSyncResponse> done) const;
    // Direct upload of the document and its covers, then commit and rename; the inline form when
    // no upload is possible. A document over the limit fails before any request.
    void saveMySarn(SarnDesktopSaveInput input, const QString &token, QObject *context,
                    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const;
    void renameMySarn(const QString &token, const QString &id, const QString &title,
                      QObject *context,
                      SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const;
    void duplicateMySarn(const QString &token, const QString &id, QObject *context,
                         SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const;
    void deleteMySarn(const QString &token, const QString &id, QObject *context,
                      SarnDesktopCallback<SarnDesktopDone> done) const;
    void createPublicLink(const QString &token, const QString &id, QObject *context,
                          SarnDesktopCallback<SarnDesktopPublicLinkResponse> done) const;

    void createGenerationJob(const QString &token, const SarnDesktopGenerateValue &value,
                             QObject *context,
                             SarnDesktopCallback<SarnDesktopGenerationJobEnvelope> done) const;
    void fetchGenerationJob(const QString &token, const QString &id, QObject *context,
                            SarnDesktopCallback<SarnDesktopGenerationJobEnvelope> done) const;
    void deleteGenerationJob(const QString &token, const QString &id, QObject *context,
                             SarnDesktopCallback<SarnDesktopDone> done) const;
    void updateSarn(const QString &token, const SarnDesktopUpdateSarnRequest &request,
                    QObject *context,
                    SarnDesktopCallback<SarnDesktopUpdateSarnResponse> done) const;
    void
    requestSkillDownloadTicket(const QString &token, QObject *context,
                               SarnDesktopCallback<SarnDesktopSkillDownloadResponse> done) const;

    // The save's steps, each usable alone. A ticket is none when the service offers no direct
    // upload (501, or no upload address).
    void requestUploadToken(
        const QString &token, const QString &pathname, const QString &contentType, qint64 size,
        QObject *context,
        SarnDesktopCallback<std::optional<SarnDesktopLibraryUploadResponse>> done) const;
    // True when uploaded, false when no upload was possible.
    void uploadBlob(const QString &token, std::unique_ptr<QIODevice> data, const QString &pathname,
                    const QString &contentType, QObject *context,
                    SarnDesktopCallback<bool> done) const;

    // The request of one endpoint: the path, then the id (escaped as one segment, so no
    // character of it can reach another endpoint) and the suffix, appended to the base address;
    // the bearer token, JSON accepted, the cache ignored. None when the id is empty, "." or
    // "..".
    std::optional<QNetworkRequest> makeRequest(const QString &path, const QString &token,
                                               const std::optional<QString> &id = std::nullopt,
                                               const QString &suffix = QString()) const;

private:
    friend class SarnDesktopLibrarySave;

    // The save's commit (POST a new item, PATCH the given one) and inline form.
    void commit(const QString &token, const std::optional<QString> &itemID,
                const SarnDesktopLibraryCommitRequest &request, QObject *context,
                SarnDesktopCallback<SarnDesktopLibraryCommitResponse> done) const;
    void saveInline(const QString &token, const std::optional<QString> &itemID,
                    const SarnDesktopSaveMySarnRequest &request, QObject *context,
                    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const;

    template<class Record>
    void send(const std::optional<QNetworkRequest> &request, const QByteArray &method,
              SarnReplyKind replyKind, std::optional<QByteArray> body,
              std::chrono::milliseconds timeout, QObject *context,
              SarnDesktopCallback<Record> done) const;
    void sendWithoutRecord(const std::optional<QNetworkRequest> &request, const QByteArray &method,
                           QObject *context, SarnDesktopCallback<SarnDesktopDone> done) const;

    SarnDesktopServiceEndpoint m_endpoint;
};

namespace sarn {

// The storage extension of a cover's content type ("image/PNG; q=1" → "png"); none for a type
// the direct upload does not take. Images and videos each take their own types.
std::optional<QString> coverImageExtension(const QString &contentType);
std::optional<QString> coverVideoExtension(const QString &contentType);

// http on the loopback address, or https: the only addresses the hosted-service clients talk to.
bool isAllowedServiceURL(const QUrl &url);

// Whether an upload ticket's header is one storage uploads name: the body's own description
// (content-type, content-md5, content-disposition, content-language, content-encoding), its
// cache-control, and the storage services' own x-amz-, x-goog- and x-ms- headers. Anything
// else a ticket names (an Authorization, a Cookie, a Host, a key of ours) is left out.
bool isUploadTicketHeader(const QString &name);

} // namespace sarn
