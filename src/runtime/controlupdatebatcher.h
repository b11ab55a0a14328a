// The timed work around the editor runtime: control values leave for the renderer in batches,
// and a sidebar drag ends shortly after the mouse button is released. Each object keeps its own
// bookkeeping and is owned by the editor of one document; destroying it cancels what it scheduled.
#pragma once

#include "editorclock.h"

#include <document/controlmessages.h>
#include <document/controls.h>

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class EditorRuntime;

// Rate-limits control value updates: the first change after a quiet period is published at once;
// changes within 16 ms of the last batch are merged and published 16 ms after it, so a burst of
// slider movements becomes at most one SarnControlUpdate per 16 ms, and its last value is never
// left behind.
class ControlUpdateBatcher
{
public:
    static constexpr std::chrono::milliseconds minimumInterval{16};

    explicit ControlUpdateBatcher(EditorRuntime &runtime,
                                  EditorClock &clock = EditorClock::system());
    ~ControlUpdateBatcher();
    ControlUpdateBatcher(const ControlUpdateBatcher &) = delete;
    ControlUpdateBatcher &operator=(const ControlUpdateBatcher &) = delete;

    // Queues one value: a pending entry of the key takes it where it stands, a new key is
    // appended. Publishes at once when no batch went out yet or the last one is at least 16 ms
    // old; otherwise the one scheduled flush publishes it.
    void enqueue(const QString &key, const SarnControlValue &value);
    // Cancels the scheduled flush and publishes the pending entries, in their order, as one
    // control update of the runtime. Without pending entries nothing is published and the time
    // stamp stays.
    void flush();
    // For a restored version, undo and redo: the pending values are dropped unpublished and the
    // scheduled flush cancelled. The time stamp of the last batch stays.
    void reset();

    // The values queued for the next batch, one per key, by first change.
    const QList<SarnControlUpdate::Entry> &pendingEntries() const { return m_pending; }
    bool isFlushScheduled() const { return m_flushTask.has_value(); }

private:
    void cancelFlush();

    EditorRuntime &m_runtime;
    EditorClock &m_clock;
    QList<SarnControlUpdate::Entry> m_pending;
    std::optional<EditorClock::Token> m_flushTask;
    std::optional<std::chrono::steady_clock::time_point> m_lastFlush;
};

// Ends a sidebar drag 0.06 s after the mouse button is released, unless the drag already ended
// or the end was cancelled (a new drag cancels it) in the meantime.
class SidebarDragEndScheduler
{
public:
    static constexpr std::chrono::milliseconds delay{60};
    // What ending a drag does; the default is clearSidebarDragState.
    using EndDrag = std::function<void(EditorRuntime &)>;

    explicit SidebarDragEndScheduler(EditorRuntime &runtime,
                                     EditorClock &clock = EditorClock::system(),
                                     EndDrag endDrag = clearSidebarDragState);
    ~SidebarDragEndScheduler();
    SidebarDragEndScheduler(const SidebarDragEndScheduler &) = delete;
    SidebarDragEndScheduler &operator=(const SidebarDragEndScheduler &) = delete;

    // On a mouse release: replaces any pending end.
    void schedule();
    // Cancels the pending end, if any.
    void cancel();
    bool isEndScheduled() const { return m_endTask.has_value(); }

    // Puts the expanded cards back from the snapshot when one was saved, then clears the dragged
    // entity and the snapshot.
    static void clearSidebarDragState(EditorRuntime &runtime);

private:
    EditorRuntime &m_runtime;
    EditorClock &m_clock;
    EndDrag m_endDrag;
    std::optional<EditorClock::Token> m_endTask;
};
