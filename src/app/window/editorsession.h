// The editor of one open document: its live values and the commands they send the renderer, its
// undo history and the editor state at its last load or save. Opening a document makes a new
// session from it and closing makes the empty one, so nothing of one document reaches the next
// and no list of resets has to be kept in step with the fields.
#pragma once

#include <editor/sidebar/dirtysnapshot.h>
#include <runtime/editorclock.h>

#include <QObject>

#include <optional>

class EditorRuntime;
class EditorUndoModel;
struct SarnDocument;

class EditorSession : public QObject
{
    Q_OBJECT

public:
    // The session of a window without a document.
    explicit EditorSession(EditorClock &clock, QObject *parent = nullptr);
    // The session of the document, started from its saved editor state.
    EditorSession(const SarnDocument &document, EditorClock &clock, QObject *parent = nullptr);
    ~EditorSession() override;

    EditorRuntime &runtime() const { return *m_runtime; }
    EditorUndoModel &undoModel() const { return *m_undoModel; }

    // The editor state at the last load or save; none while the document counts as changed.
    const std::optional<SarnDocumentDirtySnapshot> &cleanSnapshot() const
    {
        return m_cleanSnapshot;
    }
    void setCleanSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot)
    {
        m_cleanSnapshot = snapshot;
    }

private:
    EditorRuntime *m_runtime = nullptr;
    EditorUndoModel *m_undoModel = nullptr;
    std::optional<SarnDocumentDirtySnapshot> m_cleanSnapshot;
};
