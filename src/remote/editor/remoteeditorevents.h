// What an allowed phone's panel edits and clear requests do to the open document: each goes
// through the session's EditorCommands (or its store of binds), then the editor's state is
// published again. Edits the window's own flows must make (file panels, the camera) are not
// taken from a phone here.
#pragma once

#include <remote/remotecontrolrecords.h>
#include <remote/remotefullcontrol.h>

#include <functional>

class EditorSession;

class RemoteEditorEvents
{
public:
    // session: the open document's session, or null; publish: republishes the editor's state.
    RemoteEditorEvents(std::function<EditorSession *()> session, std::function<void()> publish);

    void handleFullControlEvent(const SarnRemoteFullControlEvent &event);
    void handleMobileBindingEvent(const SarnRemoteMobileBindingEvent &event);

private:
    void setValue(EditorSession &session, const QString &id, const SarnRemoteControlValue &value);
    void trigger(EditorSession &session, const QString &id);

    std::function<EditorSession *()> m_session;
    std::function<void()> m_publish;
};
