// The screen-capture engine of the window's recordings (the "advanced" engine): the window's own
// rendering of the canvas is filmed, with the computer's sound when asked, while a floating panel
// shows the running time and offers the stop. Without a window to film it hands the recording to
// the frame recorder, and to the page's stream when the window cannot be found to film.
#pragma once

#include "recordingengine.h"
#include "streamrecordingrun.h"

#include <memory>

class CurrentSession;
class SarnCaptureAudioSource;
class SarnCaptureFrameSource;
class SarnCaptureRegion;
class SarnPreferencesStore;
class SarnRecordingHUDController;

// What a screen recording films and listens to: the window's canvas and the computer's sound.
class ScreenCaptureSources
{
public:
    virtual ~ScreenCaptureSources() = default;
    // None when there is no window to film.
    virtual std::unique_ptr<SarnCaptureFrameSource> makeFrameSource() = 0;
    virtual std::unique_ptr<SarnCaptureAudioSource> makeAudioSource() = 0;
};

class ScreenCaptureEngine final : public RecordingEngine
{
    Q_OBJECT

public:
    // All of them must outlive the engine.
    ScreenCaptureEngine(CurrentSession &session, const SarnPreferencesStore &preferences,
                        const SarnCaptureRegion &region, ScreenCaptureSources &screen,
                        SarnRecordingHUDController &hud, QObject *parent = nullptr);
    ~ScreenCaptureEngine() override;

    SarnRecordingEngineKind kind() const override { return SarnRecordingEngineKind::ScreenCapture; }
    bool filmsWindow() const override { return true; }
    void start(const QString &path) override;
    // The panel stays until the file is written.
    bool stop() override;
    void cancel(bool discardingOutput) override;

private:
    CurrentSession &m_session;
    const SarnPreferencesStore &m_preferences;
    const SarnCaptureRegion &m_region;
    ScreenCaptureSources &m_screen;
    SarnRecordingHUDController &m_hud;
    StreamRecordingRun m_run;
};
