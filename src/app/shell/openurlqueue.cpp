#include "openurlqueue.h"

#include "appnotifications.h"
#include "platform/notificationcenter.h"
#include "platform/securityscopedfileaccess.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

struct PendingURLs
{
    QMutex lock;
    QList<QUrl> urls;
};

PendingURLs &pending()
{
    static PendingURLs state;
    return state;
}

} // namespace

void SarnViewerOpenURLQueue::enqueue(const QUrl &url)
{
    {
        PendingURLs &state = pending();
        const QMutexLocker locker(&state.lock);
        state.urls.append(url);
    }
    // Queued onto the application object, so the check runs on the main thread after the work
    // that enqueued the URL. Without an application there is no main thread: the URL waits for
    // the drain.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [url] { postIfPending(url); }, Qt::QueuedConnection);
}

void SarnViewerOpenURLQueue::remove(const QUrl &url)
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    const auto found = std::find_if(state.urls.cbegin(), state.urls.cend(),
                                    [&url](const QUrl &entry) { return urlsMatch(entry, url); });
    if (found != state.urls.cend())
        state.urls.erase(found);
}

QList<QUrl> SarnViewerOpenURLQueue::drainAll()
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    return std::exchange(state.urls, {});
}

bool SarnViewerOpenURLQueue::contains(const QUrl &url)
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    return std::any_of(state.urls.cbegin(), state.urls.cend(),
                       [&url](const QUrl &entry) { return urlsMatch(entry, url); });
}

bool SarnViewerOpenURLQueue::urlsMatch(const QUrl &lhs, const QUrl &rhs)
{
    if (lhs.isLocalFile() && rhs.isLocalFile())
        return SecurityScopedFileAccess::standardizedPath(lhs) ==
               SecurityScopedFileAccess::standardizedPath(rhs);
    return lhs.toEncoded() == rhs.toEncoded();
}

void SarnViewerOpenURLQueue::postIfPending(const QUrl &url)
{
    // Checked and posted in two steps: the lock is never held while observers run.
    if (contains(url))
        NotificationCenter::defaultCenter().post(SarnViewerNotification::openURL,
                                                 QVariant::fromValue(url));
}

void SarnViewerOpenURLQueue::resetForTesting()
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    state.urls.clear();
}
