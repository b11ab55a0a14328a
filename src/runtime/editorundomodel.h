// The undo and redo history of one editor window, kept as whole snapshots of the editor state.
// Edits that arrive in streams (a dragged slider, an axis, a post effect) pass a coalescing key;
// calls with the same key less than half a second apart become one step.
#pragma once

#include "editorclock.h"
#include "editorundosnapshot.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class EditorUndoModel : public QObject
{
    Q_OBJECT
    // clang-format off
    // Oldest first: the last element is the next undo.
    Q_PROPERTY(QList<SarnEditorUndoSnapshot> undoStack
               READ undoStack
               WRITE setUndoStack
               NOTIFY undoStackChanged)
    // Oldest first: the last element is the next redo.
    Q_PROPERTY(QList<SarnEditorUndoSnapshot> redoStack
               READ redoStack
               WRITE setRedoStack
               NOTIFY redoStackChanged)
    Q_PROPERTY(std::optional<SarnUndoCoalescingKey> lastCoalescingKey
               READ lastCoalescingKey
               WRITE setLastCoalescingKey
               NOTIFY lastCoalescingKeyChanged)
    Q_PROPERTY(std::optional<QDateTime> lastRegisteredAt
               READ lastRegisteredAt
               WRITE setLastRegisteredAt
               NOTIFY lastRegisteredAtChanged)
    Q_PROPERTY(bool canUndo
               READ canUndo
               NOTIFY undoStackChanged)
    Q_PROPERTY(bool canRedo
               READ canRedo
               NOTIFY redoStackChanged)
    // clang-format on

public:
    // The most snapshots the undo stack holds after a registration.
    static constexpr qsizetype maxDepth = 100;
    // The longest gap between two same-key registrations that still merge (inclusive).
    static constexpr std::chrono::milliseconds coalescingInterval{500};

    // The wall clock of the given clock times the registrations.
    explicit EditorUndoModel(EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);

    const QList<SarnEditorUndoSnapshot> &undoStack() const { return m_undoStack; }
    void setUndoStack(const QList<SarnEditorUndoSnapshot> &stack);
    const QList<SarnEditorUndoSnapshot> &redoStack() const { return m_redoStack; }
    void setRedoStack(const QList<SarnEditorUndoSnapshot> &stack);
    const std::optional<SarnUndoCoalescingKey> &lastCoalescingKey() const
    {
        return m_lastCoalescingKey;
    }
    void setLastCoalescingKey(const std::optional<SarnUndoCoalescingKey> &key);
    const std::optional<QDateTime> &lastRegisteredAt() const { return m_lastRegisteredAt; }
    void setLastRegisteredAt(const std::optional<QDateTime> &date);

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

    // Records the state from before an edit as one undo step, or merges the edit into the step
    // of the stream it continues. Either way the redo history is dropped.
    void registerSnapshot(const SarnEditorUndoSnapshot &before,
                          const std::optional<SarnUndoCoalescingKey> &key = std::nullopt);
    // The newest recorded state that differs from current, which moves onto the redo stack;
    // recorded states equal to current are dropped on the way. Absent when none is left.
    std::optional<SarnEditorUndoSnapshot> undo(const SarnEditorUndoSnapshot &current);
    // The mirror image of undo.
    std::optional<SarnEditorUndoSnapshot> redo(const SarnEditorUndoSnapshot &current);
    // The next registration starts a new step whatever its key.
    void resetCoalescing();
    // Back to the state after creation, for a newly loaded or restored document.
    void reset();

Q_SIGNALS:
    void undoStackChanged();
    void redoStackChanged();
    void lastCoalescingKeyChanged();
    void lastRegisteredAtChanged();

private:
    EditorClock &m_clock;
    QList<SarnEditorUndoSnapshot> m_undoStack;
    QList<SarnEditorUndoSnapshot> m_redoStack;
    std::optional<SarnUndoCoalescingKey> m_lastCoalescingKey;
    std::optional<QDateTime> m_lastRegisteredAt;
};
