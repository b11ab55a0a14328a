#include "openurlqueue.h"

#include "platform/securityscopedfileaccess.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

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

bool hasPending()
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    return !state.urls.isEmpty();
}

} // namespace

void SarnViewerOpenURLQueue::enqueue(const QUrl &url)
{
    {
        PendingURLs &state = pending();
        const QMutexLocker locker(&state.lock);
        state.urls.append(url);
    }
    // Queued onto the application object, so the notice comes on the main thread after the work
    // that enqueued the URL, and only while something still waits. Without an application there
    // is no main thread: the URL waits for the drain.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                if (hasPending())
                    Q_EMIT notifier().urlsPending();
            },
            Qt::QueuedConnection);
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

SarnViewerOpenURLQueueNotifier &SarnViewerOpenURLQueue::notifier()
{
    static SarnViewerOpenURLQueueNotifier notifier;
    return notifier;
}

void SarnViewerOpenURLQueue::resetForTesting()
{
    PendingURLs &state = pending();
    const QMutexLocker locker(&state.lock);
    state.urls.clear();
}
