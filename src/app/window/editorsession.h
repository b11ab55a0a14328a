// The editor of one open document: its live values and the commands they send the renderer, its
// undo history and the editor state at its last load or save. Opening a document makes a new
// session from it and closing makes the empty one, so nothing of one document reaches the next
// and no list of resets has to be kept in step with the fields.
#pragma once

#include <editor/sidebar/dirtysnapshot.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <optional>

class EditorRuntime;
class EditorUndoModel;
struct SarnDocument;

// What the file holds while the editor differs from it only in the saved version shown: the
// version the file has as active and the editor state saved with it.
struct SarnSavedVersionState
{
    std::optional<QString> versionID;
    SarnDocumentDirtySnapshot snapshot;

    bool operator==(const SarnSavedVersionState &) const = default;
};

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

    // What a switch away from this session's version knows of the file, given the editor state
    // now and the version shown: the file's version and state while nothing but the version
    // shown differs from the file; none once there are edits only a save keeps.
    std::optional<SarnSavedVersionState>
    savedVersionForSwitch(const SarnDocumentDirtySnapshot &current,
                          const std::optional<QString> &shownVersionID) const;
    // Starts this session as the one a switch made, showing the version in the state given,
    // with what the switch knew of the file. It is clean again only when it shows the file's
    // version in its saved state; otherwise it counts as changed until the next save. Answers
    // whether it is clean.
    bool startAsSwitchedVersion(const std::optional<SarnSavedVersionState> &saved,
                                const SarnDocumentDirtySnapshot &started,
                                const std::optional<QString> &shownVersionID);

private:
    EditorRuntime *m_runtime = nullptr;
    EditorUndoModel *m_undoModel = nullptr;
    std::optional<SarnDocumentDirtySnapshot> m_cleanSnapshot;
    // Set by a switch to a version other than the file's: the state the version was shown in
    // and what the switch knew of the file.
    std::optional<SarnDocumentDirtySnapshot> m_switchedSnapshot;
    std::optional<SarnSavedVersionState> m_savedVersion;
};
