/*
 * Answers each request for a preview video from a memory cache, by joining a running fetch, or
 * with a new fetch. The pending set holds the addresses being fetched, and fetched() takes them
 * out again on success and failure alike. Listeners pick out their video by the address that
 * finished carries.
 */
#include "previewvideoloader.h"

#include "galleryrecords.h"

#include <service/desktopcall.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>

#include <QCoreApplication>

SarnPreviewVideoLoader::SarnPreviewVideoLoader(SarnServiceMedia *media, QObject *parent)
    : QObject(parent)
    , m_media(media ? *media : SarnServiceMedia::shared())
{}

SarnPreviewVideoLoader::~SarnPreviewVideoLoader() = default;

SarnPreviewVideoLoader &SarnPreviewVideoLoader::shared()
{
    static auto *loader = new SarnPreviewVideoLoader(nullptr, QCoreApplication::instance());
    return *loader;
}

void SarnPreviewVideoLoader::load(const QUrl &url)
{
    if (const QByteArray *kept = m_recent.object(url)) {
        // Queued so that finished is not emitted inside load; the lambda holds its own bytes,
        // since the cache may drop the entry before it runs.
        QMetaObject::invokeMethod(
            this, [this, url, bytes = *kept] { Q_EMIT finished(url, bytes); },
            Qt::QueuedConnection);
        return;
    }
    if (m_pending.contains(url))
        return;
    // Checked here, where the connection is made, whatever the caller checked.
    if (!sarn::galleryWebAddress(url.toString(QUrl::FullyEncoded))) {
        QMetaObject::invokeMethod(
            this, [this, url] { Q_EMIT finished(url, {}); }, Qt::QueuedConnection);
        return;
    }
    m_pending.insert(url);
    const std::chrono::milliseconds thirtySeconds{30'000};
    m_media.fetch(
        QNetworkRequest(url), SarnReplyKind::PreviewVideo, SarnServiceClock::system(),
        {thirtySeconds, thirtySeconds}, this, [this, url](const SarnHttpOutcome &outcome) {
            const bool ok = outcome.isHTTP && outcome.status >= 200 && outcome.status <= 299;
            fetched(url, ok ? outcome.body : QByteArray());
        });
}

void SarnPreviewVideoLoader::fetched(const QUrl &url, const QByteArray &bytes)
{
    m_pending.remove(url);
    // Failures are not kept, so a later load tries again. The cost is at least 1: 500 bytes would
    // otherwise count as 0.
    if (!bytes.isEmpty())
        m_recent.insert(url, new QByteArray(bytes), int(std::max<qint64>(1, bytes.size() / 1024)));
    Q_EMIT finished(url, bytes);
}
