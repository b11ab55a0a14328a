// The camera of a document that asks for it: switching it on and off, showing its feed on the
// canvas, turning it round, and the renderer's reports of it. Its state lives in the runtime;
// only a change to the part a document saves refreshes the dirty state.
#pragma once

#include <document/webcam.h>

class ControlEditing;
class EditorRuntime;
class EditorSession;

class EditorCamera
{
public:
    EditorCamera(EditorSession &session, ControlEditing &editing);

    // Each does nothing for a document that does not use the camera.
    void toggleWebcamActive();
    void toggleWebcamCanvasFeed();
    void flipWebcamFacingMode();
    void applyWebcamRuntimeEvent(const SarnWebcamRuntimeEvent &event);

private:
    bool usesCamera() const;
    void refreshDirtyStateWithDocument();

    const EditorSession &m_session;
    EditorRuntime &m_runtime;
    ControlEditing &m_editing;
};
