#include "editorundomodel.h"

#include "observedstore.h"

namespace {

struct Moved
{
    std::optional<SarnEditorUndoSnapshot> snapshot;
    bool tookAny = false;
};

// Takes snapshots off the end of from until one differs from current; that one is returned and
// current goes onto to. Snapshots equal to current are dropped: restoring them would change
// nothing the user could see.
Moved moveDiffering(QList<SarnEditorUndoSnapshot> &from, QList<SarnEditorUndoSnapshot> &to,
                    const SarnEditorUndoSnapshot &current)
{
    Moved moved;
    while (!from.isEmpty()) {
        SarnEditorUndoSnapshot taken = from.takeLast();
        moved.tookAny = true;
        if (!(taken == current)) {
            to.append(current);
            moved.snapshot = std::move(taken);
            break;
        }
    }
    return moved;
}

} // namespace

EditorUndoModel::EditorUndoModel(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

void EditorUndoModel::setUndoStack(const QList<SarnEditorUndoSnapshot> &stack)
{
    if (sarn::storeIfChanged(m_undoStack, stack))
        Q_EMIT undoStackChanged();
}

void EditorUndoModel::setRedoStack(const QList<SarnEditorUndoSnapshot> &stack)
{
    if (sarn::storeIfChanged(m_redoStack, stack))
        Q_EMIT redoStackChanged();
}

void EditorUndoModel::setLastCoalescingKey(const std::optional<SarnUndoCoalescingKey> &key)
{
    if (sarn::storeIfChanged(m_lastCoalescingKey, key))
        Q_EMIT lastCoalescingKeyChanged();
}

void EditorUndoModel::setLastRegisteredAt(const std::optional<QDateTime> &date)
{
    if (sarn::storeIfChanged(m_lastRegisteredAt, date))
        Q_EMIT lastRegisteredAtChanged();
}

void EditorUndoModel::registerSnapshot(const SarnEditorUndoSnapshot &before,
                                       const std::optional<SarnUndoCoalescingKey> &key)
{
    const QDateTime now = m_clock.currentDateTime();
    // A negative gap (the wall clock was set back) merges too.
    const bool merges = key && m_lastCoalescingKey == key && m_lastRegisteredAt &&
                        (key->mergesAnyTimeApart() ||
                         m_lastRegisteredAt->msecsTo(now) <= coalescingInterval.count());

    // Both stacks change before anyone is told, so observers never see half a registration.
    bool pushed = false;
    if (!merges && (m_undoStack.isEmpty() || !(m_undoStack.constLast() == before))) {
        m_undoStack.append(before);
        if (m_undoStack.size() > maxDepth)
            m_undoStack.remove(0, m_undoStack.size() - maxDepth);
        pushed = true;
    }
    const bool droppedRedo = !m_redoStack.isEmpty();
    m_redoStack.clear();

    if (pushed)
        Q_EMIT undoStackChanged();
    if (droppedRedo)
        Q_EMIT redoStackChanged();
    setLastCoalescingKey(key); // unchanged when merging
    // Moved on every call, merged or not, so a steady stream keeps merging however long it lasts.
    setLastRegisteredAt(now);
}

std::optional<SarnEditorUndoSnapshot> EditorUndoModel::undo(const SarnEditorUndoSnapshot &current)
{
    const Moved moved = moveDiffering(m_undoStack, m_redoStack, current);
    if (moved.tookAny)
        Q_EMIT undoStackChanged();
    if (moved.snapshot)
        Q_EMIT redoStackChanged();
    return moved.snapshot;
}

std::optional<SarnEditorUndoSnapshot> EditorUndoModel::redo(const SarnEditorUndoSnapshot &current)
{
    // Not trimmed to the depth: each snapshot put back here was taken off by an undo.
    const Moved moved = moveDiffering(m_redoStack, m_undoStack, current);
    if (moved.tookAny)
        Q_EMIT redoStackChanged();
    if (moved.snapshot)
        Q_EMIT undoStackChanged();
    return moved.snapshot;
}

void EditorUndoModel::resetCoalescing()
{
    setLastCoalescingKey(std::nullopt);
    setLastRegisteredAt(std::nullopt);
}

void EditorUndoModel::reset()
{
    setUndoStack({});
    setRedoStack({});
    resetCoalescing();
}
