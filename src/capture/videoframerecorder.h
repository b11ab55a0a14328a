// Turns a stream of pictures into one video file: H.264 in MP4 or QuickTime, or VP8 in WebM. The
// caller hands over each picture (decoded, or its PNG, JPEG or WebP bytes) with the seconds
// elapsed since the recording started; the file is at a constant frame rate, each picture in the
// slot its time falls in, repeated over slots the clock passed without one and left out of a
// slot already filled, so that the file keeps to the clock whatever rate the pictures came at. With
// capturesSystemAudio the file also gets a sound track (AAC, or Opus in WebM), fed with samples
// stamped on the pictures' time line; stretches without sound are silent.
//
// The video size is fixed by the first picture (rounded down to even, at least 2); later pictures
// are stretched to it. The file is written under a unique temporary name beside the output and
// renamed over it only when complete, so an output is never left half written.
//
// Encoding runs on the recorder's own thread; every call returns at once. Like a real-time
// encoder input, the recorder never lets pictures pile up: one arriving while the encoder is
// still behind is dropped and counted. Reports arrive as signals on the recorder's thread.
#pragma once

#include "recordingfailure.h"
#include "videofilewriter.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class SarnVideoFrameWorker;

class SarnVideoFrameRecorder : public QObject
{
    Q_OBJECT
public:
    // Pictures waiting for the encoder at most; one more is dropped.
    static constexpr int kMaxQueuedFrames = 3;

    // A frame rate below 2 is taken as 1.
    SarnVideoFrameRecorder(const QString &outputPath, int framesPerSecond,
                           const SarnVideoFormat &format, bool capturesSystemAudio = false,
                           QObject *parent = nullptr);
    ~SarnVideoFrameRecorder() override;

    QString outputPath() const { return m_outputPath; }
    int framesPerSecond() const { return m_framesPerSecond; }
    // The encoder's speed preset ("veryfast" unless set before the first picture).
    void setPreset(const QByteArray &preset);
    // Pictures handed over and not yet encoded or dropped.
    int queuedFrameCount() const { return m_queued->load(); }
    // Pictures dropped so far because the encoder was behind.
    int droppedFrameCount() const { return m_dropped->load(); }

    // Each answers the picture's number, which its frameAppended or frameFailed carries.
    quint64 appendFrame(const QImage &picture, double elapsedSeconds);
    quint64 appendFrameData(const QByteArray &imageBytes, double elapsedSeconds);
    // Interleaved 32-bit float stereo at 48 kHz whose first sample is offsetNanoseconds after the
    // first picture. Sound before the first picture is dropped; each block is placed at its time
    // (a hole is filled with silence, an overlap cut; see placeAudio). Ignored without
    // capturesSystemAudio, and until the first picture is encoded.
    void appendAudio(const QByteArray &interleavedFloat, qint64 offsetNanoseconds);
    // Completes the file after the pictures handed over before; finished or finishFailed. With
    // the time the recording stopped (on the pictures' clock), the last picture stays on screen
    // until then: the file lasts as long as the recording ran.
    void finish(std::optional<double> stoppedAtSeconds = std::nullopt);
    // Stops without a report; the unfinished file is removed and the output left as it was.
    void cancel();

Q_SIGNALS:
    // Encoded, or dropped (encoder behind, or the recording already ended).
    void frameAppended(quint64 sequence);
    // This picture was not encoded; later pictures are still tried.
    void frameFailed(quint64 sequence, const SarnRecordingFailure &failure);
    void finished(const QString &path);
    void finishFailed(const SarnRecordingFailure &failure);

private:
    bool takeQueueSlot(quint64 sequence);
    // Hands a picture to the worker when the queue has room; answers its number either way.
    quint64 queueFrame(const std::function<void(SarnVideoFrameWorker &, quint64)> &append);

    QString m_outputPath;
    int m_framesPerSecond = 1;
    std::shared_ptr<std::atomic<int>> m_queued = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> m_dropped = std::make_shared<std::atomic<int>>(0);
    QThread m_thread;
    SarnVideoFrameWorker *m_worker = nullptr;
    quint64 m_nextSequence = 0;
};
