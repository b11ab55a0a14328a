/*
 * Turns gallery calls into network requests and hands the typed result or an error to a callback.
 * Manifest and tag calls work out a URL and meet in one template, which adds the key header and
 * leaves reading the reply to the shared service reader. A download takes another path: the item's
 * address is checked, the bytes come through the shared media fetcher, and the file is written
 * under a name made from the item's slugs.
 */
#include "galleryclient.h"

#include <document/filenametext.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by the keyed calls and the downloads, so it holds just what both need. The key header is
// added in fetch(), as a download must go without it.
QNetworkRequest galleryRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Loading skips the cache and the next attribute stops the reply from being stored, so a call
    // neither shows nor leaves behind an old answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A 3xx is a refusal: the desktop key goes to the configured service only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Zero turns off Qt's own transfer timer. Downloads are timed by the endpoint's two time-outs
    // instead, passed along with the request.
    request.setTransferTimeout(0);
    return request;
}

} // namespace

SarnGalleryClient::SarnGalleryClient(SarnDesktopServiceEndpoint endpoint, QString desktopKey,
                                     QString downloadFolder)
    : m_endpoint(std::move(endpoint))
    , m_desktopKey(std::move(desktopKey))
    , m_downloadFolder(std::move(downloadFolder))
{
    // downloadItem() dereferences the clock without a test, so it has to be set from here on.
    if (!m_endpoint.clock)
        m_endpoint.clock = &SarnServiceClock::system();
}

std::optional<QUrl> SarnGalleryClient::manifestURL(const std::optional<QString> &tag,
                                                   const std::optional<QString> &cursor,
                                                   int limit) const
{
    return sarn::servicePageURL(m_endpoint.baseURL, u"api/desktop/gallery"_s, limit, cursor,
                                {{u"tag"_s, tag}});
}

template<class Record>
void SarnGalleryClient::fetch(const std::optional<QUrl> &url, QObject *context,
                              SarnGalleryCallback<Record> done) const
{
    // Stays empty when there is no URL. The shared reader is called all the same, so it, and not
    // this method, settles what done is told.
    std::optional<QNetworkRequest> request;
    if (url) {
        request = galleryRequest(*url);
        request->setRawHeader("x-sarn-desktop-key", m_desktopKey.toUtf8());
        request->setRawHeader("accept", "application/json");
    }
    sarn::fetchServiceRecord<Record, SarnGalleryError>(m_endpoint, request, context,
                                                       std::move(done));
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
    fetch<SarnGalleryTagsResponse>(
        sarn::serviceRouteURL(m_endpoint.baseURL, u"api/desktop/gallery/tags"_s), context,
        std::move(done));
}

QString SarnGalleryClient::downloadDestination(const SarnGalleryItem &item) const
{
    // Slug "Red Fox" and public slug "a1" give "red-fox-a1.sarn". The ending is added after the
    // name is cut to length, so it is never cut off. The same item gives the same path, and a
    // later download replaces the earlier file.
    return QDir(m_downloadFolder)
        .filePath(sarn::galleryFileName(item.slug + u'-' + item.publicSlug) + u".sarn"_s);
}

void SarnGalleryClient::downloadItem(const SarnGalleryItem &item, QObject *context,
                                     SarnGalleryCallback<QString> done) const
{
    // Documents come from the web only: a file: or other local address is no document here.
    const std::optional<QUrl> url = sarn::galleryWebAddress(item.sarnUrl);
    // This refusal and the next call done before downloadItem() returns, so a caller must be ready
    // for its callback inside the call.
    if (!url) {
        done(SarnGalleryError(SarnGalleryError::Kind::MissingSarnURL));
        return;
    }
    if (!m_endpoint.network) {
        done(SarnGalleryError(SarnGalleryError::Kind::NotConfigured));
        return;
    }
    // Both paths are worked out now and copied into the callback, which therefore never touches
    // the client while the download runs.
    const QString destination = downloadDestination(item);
    const QString folder = m_downloadFolder;
    // The document's address is the item's, not a route of the service: no key goes with it,
    // and it takes the roads of what the service names.
    SarnServiceMedia::shared().fetch(
        galleryRequest(*url), m_endpoint.baseURL, SarnReplyKind::ToolRecord, *m_endpoint.clock,
        {m_endpoint.requestTimeout, m_endpoint.resourceTimeout}, context,
        [done = std::move(done), destination, folder](const SarnHttpOutcome &outcome) {
            if (const auto error = sarn::serviceRefusal<SarnGalleryError>(outcome)) {
                done(*error);
                return;
            }
            // Tested before the file is opened, so an empty reply cannot replace a document saved
            // earlier.
            if (outcome.body.isEmpty()) {
                done(SarnGalleryError(SarnGalleryError::Kind::EmptyDownload));
                return;
            }
            QSaveFile file(destination);
            // The chain stops at the first failure. The folder comes first because QSaveFile
            // writes a temporary file beside the destination; without a successful commit that
            // file is dropped and an older document stays as it was.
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
    // Walks whole code points, so a letter outside the basic plane is tested as one character and
    // not as two surrogate halves.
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
    // Text made of marks alone, such as "***", becomes "---", is trimmed to nothing and gets the
    // stock name here.
    return name.isEmpty() ? u"gallery-sarn"_s : name;
}

} // namespace sarn
