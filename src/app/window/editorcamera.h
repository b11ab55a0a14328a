// The camera of a document that asks for it: switching it on and off, showing its feed on the
// canvas, turning it round, and the renderer's reports of it. Its state lives in the runtime;
// only a change to the part a document saves refreshes the dirty state.
#pragma once

#include <document/webcam.h>

class AssetDocumentHost;
class ControlEditing;
class EditorRuntime;

class EditorCamera
{
public:
    EditorCamera(EditorRuntime &runtime, ControlEditing &editing,
                 const AssetDocumentHost &document);

    // Each does nothing for a document that does not use the camera.
    void toggleWebcamActive();
    void toggleWebcamCanvasFeed();
    void flipWebcamFacingMode();
    void applyWebcamRuntimeEvent(const SarnWebcamRuntimeEvent &event);

private:
    bool usesCamera() const;
    void refreshDirtyStateWithDocument();

    EditorRuntime &m_runtime;
    ControlEditing &m_editing;
    const AssetDocumentHost &m_document;
};
