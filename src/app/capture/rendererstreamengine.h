// The renderer-stream engine of the window's recordings (the "standard" engine): the canvas
// picture (canvaspicture.h), what the editor's canvas shows, is filmed 60 times a second and
// encoded into the chosen format (H.264 in MP4 or MOV, or WebM) beside the user's other captures.
// Without a canvas to film it hands the recording to the frame recorder.
#pragma once

#include "recordingengine.h"
#include "streamrecordingrun.h"

#include <QSize>

#include <memory>

class CurrentSession;
class SarnCaptureFrameSource;

// Where the stream's pictures come from: the window's canvas.
class CanvasFrameSources
{
public:
    virtual ~CanvasFrameSources() = default;
    // None when there is no canvas to film.
    virtual std::unique_ptr<SarnCaptureFrameSource> makeCanvasFrameSource() = 0;
    // The canvas's own size in pixels (the page's render size); empty without one.
    virtual QSize canvasSize() const = 0;
};

namespace sarn {
// The size the canvas picture is filmed at: the custom output size, else the canvas's own.
QSize filmedCanvasSize(const CurrentSession &session, const CanvasFrameSources &canvas);
} // namespace sarn

class RendererStreamEngine final : public RecordingEngine
{
    Q_OBJECT

public:
    static constexpr int kFrameRate = 60;

    // Both must outlive the engine.
    RendererStreamEngine(CurrentSession &session, CanvasFrameSources &canvas,
                         QObject *parent = nullptr);
    ~RendererStreamEngine() override;

    SarnRecordingEngineKind kind() const override
    {
        return SarnRecordingEngineKind::RendererStream;
    }
    void start(const QString &path) override;
    bool stop() override;
    void cancel(bool discardingOutput) override;

private:
    CurrentSession &m_session;
    CanvasFrameSources &m_canvas;
    StreamRecordingRun m_run;
};
