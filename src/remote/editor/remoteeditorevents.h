// What an allowed phone's panel edits and clear requests do to the open document: each goes
// through the session's EditorCommands (or its store of binds), then the editor's state is
// published again. Edits the window's own flows must make (file panels, the camera) are not
// taken from a phone here.
#pragma once

#include "remoteeditortarget.h"

#include <remote/remotecontrolrecords.h>
#include <remote/remotefullcontrol.h>

class RemoteEditorEvents
{
public:
    explicit RemoteEditorEvents(RemoteEditorTarget &target);

    void handleFullControlEvent(const SarnRemoteFullControlEvent &event);
    void handleMobileBindingEvent(const SarnRemoteMobileBindingEvent &event);

private:
    void setValue(EditorSession &session, const QString &id, const SarnRemoteControlValue &value);
    void trigger(EditorSession &session, const QString &id);

    RemoteEditorTarget &m_target;
};
