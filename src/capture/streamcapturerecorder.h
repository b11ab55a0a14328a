// The screen-stream recording engine: films a rectangle of one of our own windows as the user sees
// it (a SarnCaptureFrameSource) and, when wanted, the computer's sound (a SarnCaptureAudioSource,
// by default the sound server's monitor), and encodes both into one file with a
// SarnVideoFrameRecorder.
//
// The first complete picture is time zero; every later picture and every block of sound is placed
// on that time line by its steady-clock stamp, and sound from before the first picture is
// dropped. A sound source that cannot start, or stops on its own, costs the recording its sound,
// never the recording (the track is then silent). A frame source that fails, or a picture the
// encoder refuses, marks the recording failed: later pictures are ignored, and stop removes the
// file and reports that failure.
//
// Lives on the caller's thread (with its frame source, which is started and stopped there) and
// reports there. start and stop answer later through signals; cancel is immediate and silent.
#pragma once

#include "captureaudiosource.h"
#include "captureframesource.h"
#include "recordingfailure.h"
#include "videoframerecorder.h"

#include <QFutureWatcher>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace sarn {
// One side of the stream's picture: the nearest whole pixel (halves away from zero), then even;
// anything below 3 becomes 2 (1919.6 → 1920, 1081 → 1080, 3 → 2).
int streamCaptureSide(double side);
QSize streamCaptureSize(QSizeF outputSize);
} // namespace sarn

class SarnStreamCaptureRecorder : public QObject
{
    Q_OBJECT
public:
    // A frame rate below 1 is taken as 1. Without an audio source, capturesSystemAudio listens to
    // the sound server's monitor (SarnPulseMonitorAudioSource).
    SarnStreamCaptureRecorder(const QString &outputPath, const SarnVideoFormat &format,
                              int framesPerSecond, bool showsCursor, bool capturesSystemAudio,
                              std::unique_ptr<SarnCaptureFrameSource> frameSource,
                              std::unique_ptr<SarnCaptureAudioSource> audioSource = nullptr,
                              QObject *parent = nullptr);
    ~SarnStreamCaptureRecorder() override;

    QString outputPath() const { return m_frameRecorder.outputPath(); }
    int framesPerSecond() const { return m_framesPerSecond; }
    bool showsCursor() const { return m_showsCursor; }
    bool capturesSystemAudio() const { return m_capturesSystemAudio; }
    // Pictures handed to the encoder and not yet encoded or dropped.
    int queuedFrameCount() const { return m_frameRecorder.queuedFrameCount(); }
    // Pictures the encoder could not keep up with; final once finished or failed is reported.
    int droppedFrameCount() const { return m_frameRecorder.droppedFrameCount(); }

    // Starts filming sourceRect (the window's logical coordinates, top-left origin) scaled to
    // outputSize (rounded by streamCaptureSize), then the sound, which is opened on a pool thread
    // because a sound server may take a moment to answer. Reports started or startFailed; used
    // once.
    void start(const QRectF &sourceRect, QSizeF outputSize);
    // Stops both sources and completes the file: finished or failed, exactly once. A stop that
    // arrives while start is still under way stops what already runs at once, tears down what the
    // start makes as soon as it is made, and then reports as usual (started is not reported).
    void stop();
    // Stops both sources and drops the recording; nothing is reported after it. The unfinished
    // file is always removed (an earlier file at the output path is never touched); removeOutput
    // also removes the output when this recording had already completed it.
    void cancel(bool removeOutput);

Q_SIGNALS:
    void started();
    void startFailed(const SarnRecordingFailure &failure);
    void finished(const QString &path);
    void failed(const SarnRecordingFailure &failure);

private:
    enum class Phase { Idle, Starting, Recording, StartFailed, Stopping, Ended };

    void startFilming();
    void soundOpened(const std::optional<SarnRecordingFailure> &failure);
    void startEnded();
    void finishRecording();
    void stopSources();
    void takePicture(const QImage &picture, qint64 steadyNanoseconds);
    void takeSound(const QByteArray &samples, qint64 steadyNanoseconds);
    void recordFailure(const SarnRecordingFailure &failure);
    void report(const std::optional<SarnRecordingFailure> &failure, const QString &path = {});

    int m_framesPerSecond = 1;
    bool m_showsCursor = false;
    bool m_capturesSystemAudio = false;
    SarnVideoFrameRecorder m_frameRecorder;
    std::unique_ptr<SarnCaptureFrameSource> m_frameSource;
    std::unique_ptr<SarnCaptureAudioSource> m_audioSource;
    QFutureWatcher<std::optional<SarnRecordingFailure>> m_soundOpening;

    Phase m_phase = Phase::Idle;
    bool m_stopRequested = false;
    bool m_cancelled = false;
    bool m_filming = false;
    bool m_listening = false;
    QRectF m_sourceRect;
    QSize m_outputSize;
    std::optional<qint64> m_firstPictureTime;
    // When the stop was asked for, on the pictures' clock: the video lasts until then.
    std::optional<qint64> m_stopTime;
    std::optional<SarnRecordingFailure> m_failure;
    QString m_completedPath;
};
