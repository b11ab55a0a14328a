#include "galleryclient.h"

#include <document/filenametext.h>
#include <service/desktopcall.h>
#include <service/desktopdecodingerror.h>
#include <service/desktopreplyobject.h>
#include <service/serviceclock.h>

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcGallery, "kelm.sarn.viewer.gallery")

namespace {

QNetworkRequest galleryRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A 3xx is a refusal: the desktop key goes to the configured service only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);
    return request;
}

std::optional<SarnGalleryError> galleryRefusal(const SarnHttpOutcome &outcome)
{
    if (!outcome.isHTTP)
        return SarnGalleryError::transport(outcome.errorText);
    if (outcome.status >= 200 && outcome.status <= 299)
        return std::nullopt;
    if (outcome.status == 401)
        return SarnGalleryError(SarnGalleryError::Kind::Unauthorized);
    std::optional<QString> message;
    try {
        message = sarn::DesktopReplyObject::fromBody(outcome.body).optionalText(u"error");
    } catch (const SarnDesktopDecodingError &) {
    }
    return SarnGalleryError::server(outcome.status, message);
}

} // namespace

SarnGalleryClient::SarnGalleryClient(SarnDesktopServiceEndpoint endpoint, QString desktopKey,
                                     QString downloadFolder)
    : m_endpoint(std::move(endpoint))
    , m_desktopKey(std::move(desktopKey))
    , m_downloadFolder(std::move(downloadFolder))
{
    if (!m_endpoint.clock)
        m_endpoint.clock = &SarnServiceClock::system();
}

std::optional<QUrl> SarnGalleryClient::endpointURL(const QString &path) const
{
    if (!sarn::isAllowedServiceURL(m_endpoint.baseURL))
        return std::nullopt;
    QString full = m_endpoint.baseURL.path(QUrl::FullyEncoded);
    if (!full.endsWith(u'/'))
        full += u'/';
    QUrl url = m_endpoint.baseURL;
    url.setPath(full + path, QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SarnGalleryClient::manifestURL(const std::optional<QString> &tag,
                                                   const std::optional<QString> &cursor,
                                                   int limit) const
{
    std::optional<QUrl> url = endpointURL(u"api/desktop/gallery"_s);
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(u"limit"_s, QString::number(limit));
    // Sent unchanged: encoded as query values, so no character of them starts another item.
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    if (tag && !tag->isEmpty())
        query.addQueryItem(u"tag"_s, encoded(*tag));
    if (cursor && !cursor->isEmpty())
        query.addQueryItem(u"cursor"_s, encoded(*cursor));
    url->setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

template<class Record>
void SarnGalleryClient::fetch(const std::optional<QUrl> &url, QObject *context,
                              SarnGalleryCallback<Record> done) const
{
    if (!url || !m_endpoint.network) {
        done(SarnGalleryError(SarnGalleryError::Kind::InvalidURL));
        return;
    }
    QNetworkRequest request = galleryRequest(*url);
    request.setRawHeader("x-sarn-desktop-key", m_desktopKey.toUtf8());
    request.setRawHeader("accept", "application/json");
    SarnDesktopCall::start(
        *m_endpoint.network, *m_endpoint.clock, request, "GET", SarnReplyKind::Record, std::nullopt,
        nullptr, {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done)](const SarnHttpOutcome &outcome) {
            if (const auto error = galleryRefusal(outcome)) {
                done(*error);
                return;
            }
            try {
                done(sarn::DesktopReplyObject::recordFromBody<Record>(outcome.body));
            } catch (const SarnDesktopDecodingError &error) {
                qCWarning(lcGallery) << "the gallery sent an unexpected body:" << error.what();
                done(SarnGalleryError(SarnGalleryError::Kind::InvalidResponse));
            }
        });
}

void SarnGalleryClient::fetchManifest(const std::optional<QString> &tag,
                                      const std::optional<QString> &cursor, int limit,
                                      QObject *context,
                                      SarnGalleryCallback<SarnGalleryManifest> done) const
{
    fetch<SarnGalleryManifest>(manifestURL(tag, cursor, limit), context, std::move(done));
}

void SarnGalleryClient::fetchTags(QObject *context,
                                  SarnGalleryCallback<SarnGalleryTagsResponse> done) const
{
    fetch<SarnGalleryTagsResponse>(endpointURL(u"api/desktop/gallery/tags"_s), context,
                                   std::move(done));
}

QString SarnGalleryClient::downloadDestination(const SarnGalleryItem &item) const
{
    return QDir(m_downloadFolder)
        .filePath(sarn::galleryFileName(item.slug + u'-' + item.publicSlug) + u".sarn"_s);
}

void SarnGalleryClient::downloadItem(const SarnGalleryItem &item, QObject *context,
                                     SarnGalleryCallback<QString> done) const
{
    // Documents come from the web only: a file: or other local address is no document here.
    const std::optional<QUrl> url = sarn::galleryWebAddress(item.sarnUrl);
    if (!url) {
        done(SarnGalleryError(SarnGalleryError::Kind::MissingSarnURL));
        return;
    }
    if (!m_endpoint.network) {
        done(SarnGalleryError(SarnGalleryError::Kind::NotConfigured));
        return;
    }
    const QString destination = downloadDestination(item);
    const QString folder = m_downloadFolder;
    SarnDesktopCall::start(
        *m_endpoint.network, *m_endpoint.clock, galleryRequest(*url), "GET",
        SarnReplyKind::ToolRecord, std::nullopt, nullptr,
        {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done), destination, folder](const SarnHttpOutcome &outcome) {
            if (const auto error = galleryRefusal(outcome)) {
                done(*error);
                return;
            }
            if (outcome.body.isEmpty()) {
                done(SarnGalleryError(SarnGalleryError::Kind::EmptyDownload));
                return;
            }
            QSaveFile file(destination);
            if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
                file.write(outcome.body) != outcome.body.size() || !file.commit()) {
                done(SarnGalleryError::transport(u"The gallery document could not be saved."_s));
                return;
            }
            done(destination);
        });
}

namespace sarn {

QString galleryFileName(const QString &text)
{
    QString name;
    for (const char32_t codePoint : text.toLower().toUcs4()) {
        const bool keeps =
            QChar::isLetterOrNumber(codePoint) || codePoint == U'-' || codePoint == U'_';
        if (keeps)
            name += QString::fromUcs4(&codePoint, 1);
        else
            name += u'-';
    }
    static const QRegularExpression edges(QStringLiteral("^[-_]+|[-_]+$"));
    name.remove(edges);
    // A name the file system takes on every desktop.
    name.truncate(120);
    name = sarn::withoutLeadingNameMarks(name);
    return name.isEmpty() ? u"gallery-sarn"_s : name;
}

} // namespace sarn
