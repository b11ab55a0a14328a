#include "desktopaccountclient.h"

#include "desktopcall.h"
#include "desktoplibrarysave.h"
#include "serviceclock.h"
#include "servicelinks.h"
#include "servicemedia.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcService, "kelm.sarn.viewer.service", QtInfoMsg)

// A generation job or a tool update carries a tool's code and its document's text, each as large
// as a document may be, and escaped in JSON.
static_assert(sarn::replyByteLimit(SarnReplyKind::ToolRecord) >=
              2 * SarnDesktopAccountClient::documentSizeLimit);

// The name a log line gives an endpoint: its first two parts, never an id or a query.
QString endpointName(const QNetworkRequest &request)
{
    const QStringList parts = request.url().path().split(u'/', Qt::SkipEmptyParts);
    return parts.mid(0, 3).join(u'/');
}

bool isSegmentAllowed(const QString &part)
{
    return !part.isEmpty() && part != u"."_s && part != u".."_s;
}

// The normalised type: before the first ";" (an empty piece before it skipped), trimmed,
// lower-cased.
QString normalisedContentType(const QString &contentType)
{
    const QStringList pieces = contentType.split(u';');
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            return piece.trimmed().toLower();
    }
    return {};
}

// The refusal or success of an HTTP answer; none for 2xx.
std::optional<SarnDesktopAccountError> validate(const SarnHttpOutcome &outcome)
{
    if (!outcome.isHTTP) {
        if (outcome.networkError == QNetworkReply::NoError)
            return SarnDesktopAccountError::invalidResponse();
        return SarnDesktopAccountError::transport(outcome.networkError, outcome.errorText);
    }
    if (outcome.status >= 200 && outcome.status <= 299)
        return std::nullopt;
    return SarnDesktopAccountError::fromRefusal(outcome.status, outcome.body);
}

// The bearer token a request of the web API carries; empty for one without.
QString bearerTokenOf(const QNetworkRequest &request)
{
    const QByteArray header = request.rawHeader("Authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.sliced(7)) : QString();
}

// A call answered 401 tells the endpoint's listener which token was refused.
void tellRefusal(SarnBearerTokenRefusals *refusals, const QString &token,
                 const SarnHttpOutcome &outcome)
{
    if (refusals && !token.isEmpty() && outcome.isHTTP && outcome.status == 401)
        refusals->bearerTokenRefused(token);
}

QNetworkRequest baseRequest(const QUrl &url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect would carry the bearer token elsewhere: a 3xx is a refusal like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0); // the call's own waits, on the service clock, govern
    (void)timeout;
    return request;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

namespace sarn {

bool isUploadTicketHeader(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    static const QStringList exact{u"content-type"_s,        u"content-md5"_s,
                                   u"content-disposition"_s, u"content-language"_s,
                                   u"content-encoding"_s,    u"cache-control"_s};
    static const QStringList prefixes{u"x-amz-"_s, u"x-goog-"_s, u"x-ms-"_s};
    if (exact.contains(lower))
        return true;
    return std::any_of(prefixes.cbegin(), prefixes.cend(),
                       [&](const QString &prefix) { return lower.startsWith(prefix); });
}

std::optional<QString> coverImageExtension(const QString &contentType)
{
    const QString type = normalisedContentType(contentType);
    if (type == u"image/jpeg"_s || type == u"image/jpg"_s)
        return u"jpg"_s;
    if (type == u"image/png"_s)
        return u"png"_s;
    if (type == u"image/webp"_s)
        return u"webp"_s;
    return std::nullopt;
}

std::optional<QString> coverVideoExtension(const QString &contentType)
{
    const QString type = normalisedContentType(contentType);
    if (type == u"video/mp4"_s)
        return u"mp4"_s;
    if (type == u"video/webm"_s)
        return u"webm"_s;
    return std::nullopt;
}

bool isAllowedServiceURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    const QString host = url.host();
    if (host == u"localhost"_s)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace sarn

SarnDesktopSaveDocument SarnDesktopSaveDocument::fromBytes(QByteArray utf8)
{
    SarnDesktopSaveDocument document;
    document.m_bytes = std::move(utf8);
    return document;
}

SarnDesktopSaveDocument SarnDesktopSaveDocument::fromFile(QString path)
{
    SarnDesktopSaveDocument document;
    document.m_path = std::move(path);
    return document;
}

qint64 SarnDesktopSaveDocument::size() const
{
    if (m_bytes)
        return m_bytes->size();
    const QFileInfo info(m_path);
    return info.isFile() ? info.size() : -1;
}

std::unique_ptr<QIODevice> SarnDesktopSaveDocument::open() const
{
    if (m_bytes) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*m_bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

std::optional<QByteArray> SarnDesktopSaveDocument::readAll() const
{
    if (m_bytes)
        return m_bytes;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

SarnDesktopAccountClient::SarnDesktopAccountClient(SarnDesktopServiceEndpoint endpoint)
    : m_endpoint(std::move(endpoint))
{
    if (!m_endpoint.clock)
        m_endpoint.clock = &SarnServiceClock::system();
}

std::optional<QNetworkRequest>
SarnDesktopAccountClient::makeRequest(const QString &path, const QString &token,
                                      const std::optional<QString> &id, const QString &suffix) const
{
    if (!sarn::isAllowedServiceURL(m_endpoint.baseURL))
        return std::nullopt;
    QString full = m_endpoint.baseURL.path(QUrl::FullyEncoded);
    if (!full.endsWith(u'/'))
        full += u'/';
    full += path;
    if (id) {
        if (!isSegmentAllowed(*id))
            return std::nullopt;
        full += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(*id));
    }
    if (!suffix.isEmpty())
        full += u'/' + suffix;
    QUrl url = m_endpoint.baseURL;
    url.setPath(full, QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    QNetworkRequest request = baseRequest(url, m_endpoint.requestTimeout);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("accept", "application/json");
    return request;
}

template<class Record>
void SarnDesktopAccountClient::send(const std::optional<QNetworkRequest> &request,
                                    const QByteArray &method, SarnReplyKind replyKind,
                                    std::optional<QByteArray> body,
                                    std::chrono::milliseconds timeout, QObject *context,
                                    SarnDesktopCallback<Record> done) const
{
    if (!request) {
        done(SarnDesktopAccountError::invalidURL());
        return;
    }
    QNetworkRequest sent = *request;
    if (body)
        sent.setRawHeader("content-type", "application/json");
    const QString name = endpointName(sent);
    SarnDesktopCall::start(
        *m_endpoint.network, *m_endpoint.clock, sent, method, replyKind, std::move(body), nullptr,
        {timeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done), name, refusals = m_endpoint.refusals,
         token = bearerTokenOf(sent)](const SarnHttpOutcome &outcome) {
            qCDebug(lcService) << name << "answered" << outcome.status;
            tellRefusal(refusals, token, outcome);
            if (const auto refusal = validate(outcome)) {
                done(*refusal);
                return;
            }
            try {
                done(sarn::DesktopReplyObject::recordFromBody<Record>(outcome.body));
            } catch (const SarnDesktopDecodingError &error) {
                qCWarning(lcService) << name << "sent an unexpected body:" << error.what();
                done(SarnDesktopAccountError::invalidResponse());
            }
        });
}

void SarnDesktopAccountClient::sendWithoutRecord(const std::optional<QNetworkRequest> &request,
                                                 const QByteArray &method, QObject *context,
                                                 SarnDesktopCallback<SarnDesktopDone> done) const
{
    if (!request) {
        done(SarnDesktopAccountError::invalidURL());
        return;
    }
    SarnDesktopCall::start(*m_endpoint.network, *m_endpoint.clock, *request, method,
                           SarnReplyKind::Acknowledgement, std::nullopt, nullptr,
                           {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
                           [done = std::move(done), refusals = m_endpoint.refusals,
                            token = bearerTokenOf(*request)](const SarnHttpOutcome &outcome) {
                               tellRefusal(refusals, token, outcome);
                               if (const auto refusal = validate(outcome))
                                   done(*refusal);
                               else
                                   done(SarnDesktopDone{});
                           });
}

namespace {

// A list endpoint's request with its query: "limit", then "cursor" when given.
std::optional<QNetworkRequest> withQuery(std::optional<QNetworkRequest> request, int limit,
                                         const std::optional<QString> &cursor)
{
    if (!request)
        return std::nullopt;
    QUrl url = request->url();
    // Each value fully escaped: a "+" in a cursor must not reach the server as a space.
    QString query = u"limit="_s + QString::number(limit);
    if (cursor)
        query += u"&cursor="_s + QString::fromLatin1(QUrl::toPercentEncoding(*cursor));
    url.setQuery(query, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    request->setUrl(url);
    return request;
}

} // namespace

void SarnDesktopAccountClient::fetchAccount(
    const QString &token, int limit, const std::optional<QString> &cursor, QObject *context,
    SarnDesktopCallback<SarnDesktopAccountResponse> done) const
{
    const std::optional<QString> sentCursor = cursor && !cursor->isEmpty() ? cursor : std::nullopt;
    send<SarnDesktopAccountResponse>(
        withQuery(makeRequest(u"api/desktop/me"_s, token), limit, sentCursor), "GET",
        SarnReplyKind::Record, std::nullopt, m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::syncMySarns(
    const QString &token, int limit, std::optional<qint64> cursor, QObject *context,
    SarnDesktopCallback<SarnDesktopMySarnsSyncResponse> done) const
{
    const std::optional<QString> sentCursor =
        cursor ? std::optional<QString>(QString::number(*cursor)) : std::nullopt;
    send<SarnDesktopMySarnsSyncResponse>(
        withQuery(makeRequest(u"api/desktop/my-sarns/sync"_s, token), limit, sentCursor), "GET",
        SarnReplyKind::Record, std::nullopt, m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::saveMySarn(
    SarnDesktopSaveInput input, const QString &token, QObject *context,
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const
{
    SarnDesktopLibrarySave::start(*this, std::move(input), token, context, std::move(done));
}

void SarnDesktopAccountClient::renameMySarn(
    const QString &token, const QString &id, const QString &title, QObject *context,
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const
{
    send<SarnDesktopMySarnMutationResponse>(makeRequest(u"api/desktop/my-sarns"_s, token, id),
                                            "PATCH", SarnReplyKind::Record,
                                            SarnDesktopRenameMySarnRequest{title}.body(),
                                            m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::duplicateMySarn(
    const QString &token, const QString &id, QObject *context,
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const
{
    send<SarnDesktopMySarnMutationResponse>(
        makeRequest(u"api/desktop/my-sarns"_s, token, id, u"duplicate"_s), "POST",
        SarnReplyKind::Record, std::nullopt, m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::deleteMySarn(const QString &token, const QString &id,
                                            QObject *context,
                                            SarnDesktopCallback<SarnDesktopDone> done) const
{
    sendWithoutRecord(makeRequest(u"api/desktop/my-sarns"_s, token, id), "DELETE", context,
                      std::move(done));
}

void SarnDesktopAccountClient::createPublicLink(
    const QString &token, const QString &id, QObject *context,
    SarnDesktopCallback<SarnDesktopPublicLinkResponse> done) const
{
    // The link is copied and pasted elsewhere: only a web address is one.
    send<SarnDesktopPublicLinkResponse>(
        makeRequest(u"api/desktop/my-sarns"_s, token, id, u"public-link"_s), "POST",
        SarnReplyKind::Record, std::nullopt, m_endpoint.requestTimeout, context,
        [done = std::move(done)](const SarnDesktopResult<SarnDesktopPublicLinkResponse> &result) {
            if (!result.ok())
                return done(result);
            const SarnServiceLink link = sarn::serviceLink(result.value().publicUrl);
            if (!link.url) {
                qCWarning(lcService).noquote()
                    << "refused the public link the service sent:" << link.refusal;
                return done(SarnDesktopAccountError::decoding(
                    u"The public link the service sent was refused: "_s + link.refusal + u'.'));
            }
            SarnDesktopPublicLinkResponse checked = result.value();
            checked.publicUrl = link.url->toString(QUrl::FullyEncoded);
            done(checked);
        });
}

void SarnDesktopAccountClient::createGenerationJob(
    const QString &token, const SarnDesktopGenerateValue &value, QObject *context,
    SarnDesktopCallback<SarnDesktopGenerationJobEnvelope> done) const
{
    send<SarnDesktopGenerationJobEnvelope>(makeRequest(u"api/desktop/generation-jobs"_s, token),
                                           "POST", SarnReplyKind::ToolRecord,
                                           SarnDesktopCreateGenerationJobRequest{value}.body(),
                                           m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::fetchGenerationJob(
    const QString &token, const QString &id, QObject *context,
    SarnDesktopCallback<SarnDesktopGenerationJobEnvelope> done) const
{
    send<SarnDesktopGenerationJobEnvelope>(makeRequest(u"api/desktop/generation-jobs"_s, token, id),
                                           "GET", SarnReplyKind::ToolRecord, std::nullopt,
                                           m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::deleteGenerationJob(const QString &token, const QString &id,
                                                   QObject *context,
                                                   SarnDesktopCallback<SarnDesktopDone> done) const
{
    sendWithoutRecord(makeRequest(u"api/desktop/generation-jobs"_s, token, id), "DELETE", context,
                      std::move(done));
}

void SarnDesktopAccountClient::updateSarn(
    const QString &token, const SarnDesktopUpdateSarnRequest &request, QObject *context,
    SarnDesktopCallback<SarnDesktopUpdateSarnResponse> done) const
{
    send<SarnDesktopUpdateSarnResponse>(makeRequest(u"api/desktop/sarn-generator/update"_s, token),
                                        "POST", SarnReplyKind::ToolRecord, request.body(),
                                        m_endpoint.updateTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::requestSkillDownloadTicket(
    const QString &token, QObject *context,
    SarnDesktopCallback<SarnDesktopSkillDownloadResponse> done) const
{
    // A JSON content type and an empty body.
    send<SarnDesktopSkillDownloadResponse>(
        makeRequest(u"api/desktop/skill-download-ticket"_s, token), "POST", SarnReplyKind::Record,
        QByteArray(), m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::commit(
    const QString &token, const std::optional<QString> &itemID,
    const SarnDesktopLibraryCommitRequest &request, QObject *context,
    SarnDesktopCallback<SarnDesktopLibraryCommitResponse> done) const
{
    const std::optional<QByteArray> body = request.body();
    if (!body) {
        done(SarnDesktopAccountError::encoding(u"The aspect ratio is not a finite number."_s));
        return;
    }
    const auto target = itemID ? makeRequest(u"api/library"_s, token, *itemID)
                               : makeRequest(u"api/library"_s, token);
    send<SarnDesktopLibraryCommitResponse>(target, itemID ? "PATCH" : "POST", SarnReplyKind::Record,
                                           body, m_endpoint.requestTimeout, context,
                                           std::move(done));
}

void SarnDesktopAccountClient::saveInline(
    const QString &token, const std::optional<QString> &itemID,
    const SarnDesktopSaveMySarnRequest &request, QObject *context,
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done) const
{
    std::optional<QByteArray> body = request.body();
    if (!body) {
        done(SarnDesktopAccountError::encoding(u"The aspect ratio is not a finite number."_s));
        return;
    }
    const auto target = itemID ? makeRequest(u"api/desktop/my-sarns"_s, token, *itemID)
                               : makeRequest(u"api/desktop/my-sarns"_s, token);
    send<SarnDesktopMySarnMutationResponse>(target, itemID ? "PATCH" : "POST",
                                            SarnReplyKind::Record, std::move(body),
                                            m_endpoint.requestTimeout, context, std::move(done));
}

void SarnDesktopAccountClient::requestUploadToken(
    const QString &token, const QString &pathname, const QString &contentType, qint64 size,
    QObject *context,
    SarnDesktopCallback<std::optional<SarnDesktopLibraryUploadResponse>> done) const
{
    std::optional<QNetworkRequest> request = makeRequest(u"api/library/upload-token"_s, token);
    if (!request) {
        done(SarnDesktopAccountError::invalidURL());
        return;
    }
    request->setRawHeader("content-type", "application/json");
    const QByteArray body = SarnDesktopLibraryUploadRequest{pathname, contentType, size}.body();
    SarnDesktopCall::start(
        *m_endpoint.network, *m_endpoint.clock, *request, "POST", SarnReplyKind::Record, body,
        nullptr, {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done), refusals = m_endpoint.refusals,
         token = bearerTokenOf(*request)](const SarnHttpOutcome &outcome) {
            using Ticket = std::optional<SarnDesktopLibraryUploadResponse>;
            tellRefusal(refusals, token, outcome);
            if (outcome.isHTTP && outcome.status == 501) {
                done(Ticket());
                return;
            }
            if (const auto refusal = validate(outcome)) {
                done(*refusal);
                return;
            }
            try {
                auto ticket =
                    sarn::DesktopReplyObject::recordFromBody<SarnDesktopLibraryUploadResponse>(
                        outcome.body);
                if (!ticket.uploadUrl) {
                    done(Ticket());
                    return;
                }
                done(Ticket(std::move(ticket)));
            } catch (const SarnDesktopDecodingError &error) {
                // Here the decoder's own words reach the caller.
                done(SarnDesktopAccountError::decoding(QString::fromUtf8(error.what())));
            }
        });
}

void SarnDesktopAccountClient::uploadBlob(const QString &token, std::unique_ptr<QIODevice> data,
                                          const QString &pathname, const QString &contentType,
                                          QObject *context, SarnDesktopCallback<bool> done) const
{
    if (!data) {
        done(SarnDesktopAccountError::encoding(u"The document could not be read."_s));
        return;
    }
    const qint64 size = data->size();
    auto device = std::make_shared<std::unique_ptr<QIODevice>>(std::move(data));
    const SarnDesktopServiceEndpoint endpoint = m_endpoint;
    QPointer<QObject> guard(context);
    requestUploadToken(
        token, pathname, contentType, size, context,
        [endpoint, device, contentType, guard, done = std::move(done)](
            const SarnDesktopResult<std::optional<SarnDesktopLibraryUploadResponse>> &ticket) {
            if (!ticket.ok()) {
                done(ticket.error());
                return;
            }
            if (!ticket.value()) {
                done(false);
                return;
            }
            const SarnDesktopLibraryUploadResponse &upload = *ticket.value();
            const QUrl url(*upload.uploadUrl, QUrl::StrictMode);
            // Storage takes the bytes over the roads of what the service names: its own origin,
            // or https to a public host; an address that is neither is no upload.
            if (!url.isValid() || url.isRelative() ||
                SarnServiceMedia::roadOf(url, endpoint.baseURL).isRefused()) {
                qCInfo(lcService).noquote()
                    << "the upload ticket names an address uploads never go to:"
                    << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
                done(false);
                return;
            }
            // A fresh request: storage gets no bearer token and no accept header.
            QNetworkRequest put = baseRequest(url, endpoint.requestTimeout);
            if (upload.headers) {
                for (auto header = upload.headers->cbegin(); header != upload.headers->cend();
                     ++header) {
                    if (header.key().isEmpty() || hasLineBreak(header.key()) ||
                        hasLineBreak(header.value())) {
                        done(SarnDesktopAccountError::invalidResponse());
                        return;
                    }
                    if (!sarn::isUploadTicketHeader(header.key())) {
                        qCInfo(lcService).noquote()
                            << "left out a header the upload ticket names:" << header.key();
                        continue;
                    }
                    put.setRawHeader(header.key().toUtf8(), header.value().toUtf8());
                }
            } else {
                put.setRawHeader("content-type", contentType.toUtf8());
            }
            if (!guard)
                return;
            SarnServiceMedia::shared().send(
                put, "PUT", endpoint.baseURL, SarnReplyKind::Acknowledgement, std::move(*device),
                *endpoint.clock, {endpoint.requestTimeout, endpoint.resourceTimeout}, guard,
                [done](const SarnHttpOutcome &outcome) {
                    if (const auto refusal = validate(outcome))
                        done(*refusal);
                    else
                        done(true);
                });
        });
}
