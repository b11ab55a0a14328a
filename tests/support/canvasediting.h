// Puts a session's canvas record in the state a test needs, through the session's own writers (as
// the ratio operations, an undo step or the renderer's report would). For test programs that link
// the session library.
#pragma once

#include <editor/session/editorsession.h>

#include <optional>

namespace sarn::test {

inline SarnCanvasRatioState canvasRatioState(const EditorSession &session)
{
    return session.canvas().ratioState(session.documentRatio());
}

inline void setRenderResolution(EditorSession &session, const SarnRenderResolution &resolution)
{
    SarnCanvasRatioState state = canvasRatioState(session);
    state.selectedRenderResolution = resolution;
    session.setCanvasRatio(state);
}

inline void setAspectRatio(EditorSession &session, const std::optional<QString> &ratio)
{
    SarnCanvasRatioState state = canvasRatioState(session);
    state.selectedAspectRatio = ratio;
    session.setCanvasRatio(state);
}

inline void setMeasuredRenderSize(EditorSession &session, const std::optional<SarnRenderSize> &size)
{
    SarnCanvasRatioState state = canvasRatioState(session);
    state.measuredRenderSize = size;
    session.setCanvasRatio(state);
}

inline void setMeasuredRenderFramesPerSecond(EditorSession &session, int framesPerSecond)
{
    SarnCanvasRatioState state = canvasRatioState(session);
    state.measuredRenderFramesPerSecond = framesPerSecond;
    session.setCanvasRatio(state);
}

} // namespace sarn::test
