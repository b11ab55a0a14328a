// The frame-recorder engine of the window's recordings: the canvas picture (canvaspicture.h) is
// asked for one picture at a time, 15 a second, and the window encodes them itself. It takes over
// when neither of the other engines can record. A picture that has not come within a second is
// given up and the next tick asks again; its late answer is still a picture of the recording.
#pragma once

#include "recordingengine.h"

#include <capture/capturerecords.h>

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <memory>

class CaptureRequestPort;
class CurrentSession;
class EditorClock;
class SarnVideoFrameRecorder;

class FrameRecorderEngine final : public RecordingEngine
{
    Q_OBJECT

public:
    static constexpr int kFrameRate = 15;
    static constexpr std::chrono::milliseconds framePeriod{1000 / kFrameRate};
    // A picture the renderer has not sent by then will not come; the next tick asks again.
    static constexpr std::chrono::milliseconds frameAnswerTimeout{1000};

    // All of them must outlive the engine.
    FrameRecorderEngine(CurrentSession &session, CaptureRequestPort &frames, EditorClock &clock,
                        QObject *parent = nullptr);
    ~FrameRecorderEngine() override;

    SarnRecordingEngineKind kind() const override { return SarnRecordingEngineKind::FrameRecorder; }
    std::chrono::milliseconds tickInterval() const override { return framePeriod; }
    void start(const QString &path) override;
    // Asks for the next picture unless one is awaited or being encoded.
    void tick() override;
    bool stop() override;
    void cancel(bool discardingOutput) override;

    // A picture was asked for and has not come yet.
    bool isFramePending() const { return m_isFramePending; }
    // A picture is being encoded; one that comes meanwhile is not needed.
    bool isFrameEncoding() const { return m_isFrameEncoding; }

private:
    void requestFrame();
    void takeFrame(const SarnCaptureEvent &event);
    // The pictures asked for and not answered are no longer wanted.
    void forgetRequests();
    double elapsedSeconds() const;
    void connectRecorder(SarnVideoFrameRecorder *recorder);

    CurrentSession &m_session;
    CaptureRequestPort &m_frames;
    EditorClock &m_clock;

    bool m_isRunning = false;
    bool m_isFramePending = false;
    bool m_isFrameEncoding = false;
    std::chrono::steady_clock::time_point m_startedAt;
    std::unique_ptr<SarnVideoFrameRecorder> m_recorder;
    // Stopped and writing its file.
    std::unique_ptr<SarnVideoFrameRecorder> m_finishing;
    QUuid m_pendingRequestID;
    // The picture requests of the running recording, the latest few.
    QList<QUuid> m_requestsAsked;
    static constexpr int kRequestsRemembered = 8;
    // The latest picture encoded, held again at the stop.
    QByteArray m_lastFrame;
    quint64 m_timeoutToken = 0;
};
