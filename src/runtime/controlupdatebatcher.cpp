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

void flushControlUpdates(EditorRuntime &runtime, EditorClock &clock)
{
    cancelScheduled(clock, runtime.controlUpdateFlushTask);
    if (runtime.pendingControlUpdateEntries.isEmpty())
        return;
    const QList<SarnControlUpdate::Entry> entries =
        std::exchange(runtime.pendingControlUpdateEntries, {});
    runtime.lastControlUpdateFlush = clock.now();
    runtime.setControlUpdate(SarnControlUpdate(entries));
}

} // namespace

ControlUpdateBatcher::ControlUpdateBatcher(EditorRuntime &runtime, EditorClock &clock)
    : m_runtime(runtime)
    , m_clock(clock)
{}

void ControlUpdateBatcher::enqueue(const QString &key, const SarnControlValue &value)
{
    QList<SarnControlUpdate::Entry> &pending = m_runtime.pendingControlUpdateEntries;
    const auto existing = std::find_if(pending.begin(), pending.end(),
                                       [&key](const auto &entry) { return entry.key == key; });
    if (existing != pending.end())
        existing->value = value;
    else
        pending.append({key, value});

    if (m_runtime.controlUpdateFlushTask)
        return;
    const auto &last = m_runtime.lastControlUpdateFlush;
    const auto elapsed = last ? m_clock.now() - *last : std::chrono::steady_clock::duration::max();
    if (elapsed >= minimumInterval) {
        flush();
        return;
    }
    // Rounded up, so a batch never leaves early.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(minimumInterval - elapsed);
    EditorRuntime &runtime = m_runtime;
    EditorClock &clock = m_clock;
    m_runtime.controlUpdateFlushTask = m_clock.schedule(
        remaining, &m_runtime, [&runtime, &clock] { flushControlUpdates(runtime, clock); });
}

void ControlUpdateBatcher::flush()
{
    flushControlUpdates(m_runtime, m_clock);
}

void ControlUpdateBatcher::reset()
{
    cancelScheduled(m_clock, m_runtime.controlUpdateFlushTask);
    m_runtime.pendingControlUpdateEntries.clear();
    m_runtime.setControlActionUpdate(std::nullopt);
}

ProjectorUpdateScheduler::ProjectorUpdateScheduler(EditorRuntime &runtime, EditorClock &clock,
                                                   Push push)
    : m_runtime(runtime)
    , m_clock(clock)
    , m_push(std::move(push))
{}

void ProjectorUpdateScheduler::schedule()
{
    if (m_runtime.projectorUpdateFlushTask)
        return;
    EditorRuntime &runtime = m_runtime;
    m_runtime.projectorUpdateFlushTask =
        m_clock.schedule(window, &m_runtime, [&runtime, push = m_push] {
            runtime.projectorUpdateFlushTask.reset();
            push(runtime);
        });
}

void ProjectorUpdateScheduler::reset()
{
    cancelScheduled(m_clock, m_runtime.projectorUpdateFlushTask);
    m_runtime.setProjectorState(SarnProjectorState::defaultState());
    storeProjectorUpdate(m_runtime);
}

void ProjectorUpdateScheduler::storeProjectorUpdate(EditorRuntime &runtime)
{
    runtime.setProjectorUpdate(SarnProjectorUpdate(runtime.projectorState()));
}

SidebarDragEndScheduler::SidebarDragEndScheduler(EditorRuntime &runtime, EditorClock &clock,
                                                 EndDrag endDrag)
    : m_runtime(runtime)
    , m_clock(clock)
    , m_endDrag(std::move(endDrag))
{}

void SidebarDragEndScheduler::schedule()
{
    cancel();
    EditorRuntime &runtime = m_runtime;
    m_runtime.sidebarDragEndWorkItem = m_clock.schedule(
        delay, &m_runtime, [&runtime, token = m_runtime.sidebarDragToken, endDrag = m_endDrag] {
            if (!runtime.draggedSidebarEntity() || runtime.sidebarDragToken != token)
                return;
            runtime.sidebarDragEndWorkItem.reset();
            endDrag(runtime);
        });
}

void SidebarDragEndScheduler::cancel()
{
    cancelScheduled(m_clock, m_runtime.sidebarDragEndWorkItem);
}

void SidebarDragEndScheduler::clearSidebarDragState(EditorRuntime &runtime)
{
    if (const auto &snapshot = runtime.sidebarDragExpandedCardSnapshot())
        runtime.setExpandedSidebarCardIDs(*snapshot);
    runtime.setDraggedSidebarEntity(std::nullopt);
    runtime.setSidebarDragExpandedCardSnapshot(std::nullopt);
}
