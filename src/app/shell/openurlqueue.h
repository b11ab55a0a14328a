// Files and URLs handed to the application from outside, kept until the primary main window
// takes them all at once: when it becomes the primary window, and whenever the queue tells it
// that URLs wait. Process-wide, and safe from any thread.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Tells, on the main thread, that the queue holds URLs.
class SarnViewerOpenURLQueueNotifier : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void urlsPending();
};

class SarnViewerOpenURLQueue
{
public:
    SarnViewerOpenURLQueue() = delete;

    // Appends the URL (duplicates allowed); the notifier tells of it later, on the main thread.
    static void enqueue(const QUrl &url);
    // Every pending URL in arrival order; the queue is left empty.
    static QList<QUrl> drainAll();
    static bool contains(const QUrl &url);

    // File URLs match by their standardized paths; otherwise by their full texts.
    static bool urlsMatch(const QUrl &lhs, const QUrl &rhs);

    // The process's notifier, made on first use. Main thread.
    static SarnViewerOpenURLQueueNotifier &notifier();

    // Empties the queue; notices already scheduled then find nothing pending.
    static void resetForTesting();
};
