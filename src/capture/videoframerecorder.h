// Turns a stream of pictures into one H.264 video in an MP4 or QuickTime file. The caller hands
// over each picture (decoded, or its PNG, JPEG or WebP bytes) with the seconds elapsed since the
// recording started; the recorder turns them into presentation times.
//
// The video size is fixed by the first picture (rounded down to even, at least 2); later pictures
// are stretched to it. The file is written under a unique temporary name beside the output and
// renamed over it only when complete, so an output is never left half written.
//
// Encoding runs on the recorder's own thread; every call returns at once. Like a real-time
// encoder input, the recorder never lets pictures pile up: one arriving while the encoder is
// still behind is dropped and counted. Reports arrive as signals on the recorder's thread.
#pragma once

#include "h264filewriter.h"
#include "recordingfailure.h"

#include <QObject>
#include <QThread>

#include <atomic>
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
                           SarnVideoContainer container, QObject *parent = nullptr);
    ~SarnVideoFrameRecorder() override;

    QString outputPath() const { return m_outputPath; }
    int framesPerSecond() const { return m_framesPerSecond; }
    // The encoder's speed preset ("veryfast" unless set before the first picture).
    void setPreset(const QByteArray &preset);
    // Pictures handed over and not yet encoded or dropped.
    int queuedFrameCount() const { return m_queued->load(); }

    // Each answers the picture's number, which its frameAppended or frameFailed carries.
    quint64 appendFrame(const QImage &picture, double elapsedSeconds);
    quint64 appendFrameData(const QByteArray &imageBytes, double elapsedSeconds);
    // Completes the file after the pictures handed over before; finished or finishFailed.
    void finish();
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

    QString m_outputPath;
    int m_framesPerSecond = 1;
    std::shared_ptr<std::atomic<int>> m_queued = std::make_shared<std::atomic<int>>(0);
    QThread m_thread;
    SarnVideoFrameWorker *m_worker = nullptr;
    quint64 m_nextSequence = 0;
};
