// Files and URLs handed to the application from outside, kept until the main window takes them:
// one by one through the "SarnViewerOpenURL" notification, or all at once when it becomes the
// primary viewer window. Process-wide, and safe from any thread.
#pragma once

#include <QList>
#include <QUrl>

class SarnViewerOpenURLQueue
{
public:
    SarnViewerOpenURLQueue() = delete;

    // Appends the URL (duplicates allowed) and schedules postIfPending on the main thread.
    static void enqueue(const QUrl &url);
    // Removes the first pending entry that matches; nothing when none does.
    static void remove(const QUrl &url);
    // Every pending URL in arrival order; the queue is left empty.
    static QList<QUrl> drainAll();
    static bool contains(const QUrl &url);

    // File URLs match by their standardized paths; otherwise by their full texts.
    static bool urlsMatch(const QUrl &lhs, const QUrl &rhs);

    // Posts "SarnViewerOpenURL" with the URL as object, only while it is still pending. Main
    // thread.
    static void postIfPending(const QUrl &url);

    // Empties the queue; notifications already scheduled then find nothing pending.
    static void resetForTesting();
};
