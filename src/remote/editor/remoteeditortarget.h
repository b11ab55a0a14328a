// What a phone's edits reach, answered by the editor's half of the remote: the open document's
// session and the publication of the editor's state after an edit.
#pragma once

class EditorSession;

class RemoteEditorTarget
{
public:
    virtual ~RemoteEditorTarget() = default;

    // The open document's session, or null.
    virtual EditorSession *openSession() const = 0;
    // Republishes the editor's state to the phones.
    virtual void publish() = 0;
};
