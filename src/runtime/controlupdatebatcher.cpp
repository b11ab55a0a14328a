/*
 * Delays and merges work through EditorClock tokens. enqueue() collects values by key and either
 * flushes at once or leaves one scheduled flush, which hands the queue to EditorRuntime::send().
 * The drag scheduler holds a single token in the same way and calls m_endDrag when it fires. Both
 * scheduled callbacks capture this, so the destructors have to cancel them.
 */
#include "controlupdatebatcher.h"

#include "editorruntime.h"

#include <document/controlmessages.h>
#include <projection/projectorstate.h>

#include <algorithm>
#include <utility>

namespace {

// Cancelling only stops work that has not run yet; the bookkeeping is cleared either way.
void cancelScheduled(EditorClock &clock, std::optional<EditorClock::Token> &token)
{
    if (token)
        clock.cancel(*token);
    token.reset();
}

} // namespace

ControlUpdateBatcher::ControlUpdateBatcher(EditorRuntime &runtime, EditorClock &clock)
    : m_runtime(runtime)
    , m_clock(clock)
{}

ControlUpdateBatcher::~ControlUpdateBatcher()
{
    cancelFlush();
}

void ControlUpdateBatcher::enqueue(const QString &key, const SarnControlValue &value)
{
    const auto existing = std::find_if(m_pending.begin(), m_pending.end(),
                                       [&key](const auto &entry) { return entry.key == key; });
    if (existing != m_pending.end())
        existing->value = value;
    else
        m_pending.append({key, value});

    if (m_flushTask)
        return;
    // Before the first batch the elapsed time counts as the maximum, which passes the test below.
    const auto elapsed =
        m_lastFlush ? m_clock.now() - *m_lastFlush : std::chrono::steady_clock::duration::max();
    if (elapsed >= minimumInterval) {
        flush();
        return;
    }
    // Rounded up, so a batch never leaves early.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(minimumInterval - elapsed);
    // With the last batch 4.3 ms ago, 11.7 ms remain and the flush is set for 12 ms from now.
    m_flushTask = m_clock.schedule(remaining, &m_runtime, [this] {
        m_flushTask.reset();
        flush();
    });
}

void ControlUpdateBatcher::flush()
{
    cancelFlush();
    if (m_pending.isEmpty())
        return;
    // The queue is emptied and the time stamp set before sending, so a slot that calls enqueue()
    // during send() starts a new batch timed from this one.
    const QList<SarnControlUpdate::Entry> entries = std::exchange(m_pending, {});
    m_lastFlush = m_clock.now();
    m_runtime.send(SarnControlUpdate(entries));
}

void ControlUpdateBatcher::reset()
{
    cancelFlush();
    m_pending.clear();
}

void ControlUpdateBatcher::cancelFlush()
{
    cancelScheduled(m_clock, m_flushTask);
}

SidebarDragEndScheduler::SidebarDragEndScheduler(EditorRuntime &runtime, EditorClock &clock,
                                                 EndDrag endDrag)
    : m_runtime(runtime)
    , m_clock(clock)
    , m_endDrag(std::move(endDrag))
{}

SidebarDragEndScheduler::~SidebarDragEndScheduler()
{
    cancel();
}

void SidebarDragEndScheduler::schedule()
{
    cancel();
    m_endTask = m_clock.schedule(delay, &m_runtime, [this] {
        // Forgotten first, so that an end scheduled from within m_endDrag keeps its own token.
        m_endTask.reset();
        if (m_runtime.draggedSidebarEntity())
            m_endDrag(m_runtime);
    });
}

void SidebarDragEndScheduler::cancel()
{
    cancelScheduled(m_clock, m_endTask);
}

void SidebarDragEndScheduler::clearSidebarDragState(EditorRuntime &runtime)
{
    // The reference points at the runtime's own field, so the cards must be restored before the
    // snapshot is cleared.
    if (const auto &snapshot = runtime.sidebarDragExpandedCardSnapshot())
        runtime.setExpandedSidebarCardIDs(*snapshot);
    runtime.setDraggedSidebarEntity(std::nullopt);
    runtime.setSidebarDragExpandedCardSnapshot(std::nullopt);
}
