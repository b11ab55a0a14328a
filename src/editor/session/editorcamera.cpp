/*
 * Switches the camera by changing a copy of the runtime's webcam state, storing it and sending the
 * renderer a command; the renderer's reports come back through applyWebcamRuntimeEvent and are
 * merged into the same state. The state is stored before the dirty refresh, which compares what
 * the runtime holds. No undo step is recorded here.
 */
#include "editorcamera.h"

#include "controlediting.h"
#include "editorsession.h"

#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

EditorCamera::EditorCamera(EditorSession &session, ControlEditing &editing)
    : m_session(session)
    , m_runtime(session.writableRuntime())
    , m_editing(editing)
{}

bool EditorCamera::usesCamera() const
{
    return m_runtime.webcamState().capability.isRequested();
}

void EditorCamera::refreshDirtyStateWithDocument()
{
    // Without a document there is nothing to compare, so a camera change leaves the dirty state
    // alone.
    if (m_session.hasDocument())
        m_editing.refreshDocumentDirtyState();
}

void EditorCamera::toggleWebcamActive()
{
    if (!usesCamera())
        return;
    SarnWebcamState state = m_runtime.webcamState();
    if (state.active) {
        // Switching off does not wait for the renderer: all three flags drop at once, which also
        // ends a pending busy state.
        state.active = false;
        state.busy = false;
        state.enabled = false;
        m_runtime.setWebcamState(state);
        m_runtime.send(SarnWebcamCommand(SarnWebcamCommand::Action::Stop));
        refreshDirtyStateWithDocument();
        return;
    }
    // Optimistic: the renderer's report settles the rest, and the dirty state with it.
    state.busy = true;
    m_runtime.setWebcamState(state);
    m_runtime.send(SarnWebcamCommand(SarnWebcamCommand::Action::RequestAccess));
}

void EditorCamera::toggleWebcamCanvasFeed()
{
    if (!usesCamera())
        return;
    SarnWebcamState state = m_runtime.webcamState();
    state.canvasFeedVisible = !state.canvasFeedVisible;
    m_runtime.setWebcamState(state);
    // The command carries the new value instead of asking for a toggle, so repeating it cannot
    // turn the feed the wrong way.
    m_runtime.send(
        SarnWebcamCommand(SarnWebcamCommand::Action::SetCanvasFeed, state.canvasFeedVisible));
    refreshDirtyStateWithDocument();
}

void EditorCamera::flipWebcamFacingMode()
{
    if (!usesCamera())
        return;
    SarnWebcamState state = m_runtime.webcamState();
    // Any mode other than "environment", an unset one included, turns to "environment".
    state.facingMode = state.facingMode == u"environment" ? u"user"_s : u"environment"_s;
    m_runtime.setWebcamState(state);
    m_runtime.send(SarnWebcamCommand(SarnWebcamCommand::Action::Flip));
    refreshDirtyStateWithDocument();
}

void EditorCamera::applyWebcamRuntimeEvent(const SarnWebcamRuntimeEvent &event)
{
    if (!usesCamera())
        return;
    SarnWebcamState state = m_runtime.webcamState();
    // The part a document saves is taken before and after the report. The whole state is stored
    // either way.
    const SarnWebcamPersistedState before = SarnWebcamPersistedState::fromState(state);
    state.apply(event);
    m_runtime.setWebcamState(state);
    if (SarnWebcamPersistedState::fromState(state) != before)
        refreshDirtyStateWithDocument();
}
