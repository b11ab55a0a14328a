// The part of the frame recorder that runs on its thread: timing, the stretch to the video size,
// the sound's place on the time line, the writer and the temporary file. Only
// SarnVideoFrameRecorder makes and drives it.
//
// The file is at a constant frame rate: each picture takes the slot of 1/fps its time since the
// first picture falls nearest to. A picture for a slot already filled is left out; slots the
// clock passed without a picture show the last picture again.
#pragma once

#include "recordingfailure.h"
#include "videofilewriter.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>

class SarnVideoFrameWorker : public QObject
{
    Q_OBJECT
public:
    SarnVideoFrameWorker(const QString &outputPath, int framesPerSecond,
                         const SarnVideoFormat &format, bool capturesSystemAudio,
                         std::shared_ptr<std::atomic<int>> queued,
                         std::shared_ptr<std::atomic<int>> dropped);
    ~SarnVideoFrameWorker() override;

    void setPreset(const QByteArray &preset) { m_settings.preset = preset; }
    void appendFrame(quint64 sequence, const QImage &picture, double elapsedSeconds);
    void appendFrameData(quint64 sequence, const QByteArray &bytes, double elapsedSeconds);
    void appendAudio(const QByteArray &interleavedFloat, qint64 offsetNanoseconds);
    void countDropped(quint64 sequence);
    void finish(std::optional<double> stoppedAtSeconds = std::nullopt);
    void cancel();

Q_SIGNALS:
    void frameAppended(quint64 sequence);
    void frameFailed(quint64 sequence, const SarnRecordingFailure &failure);
    void finished(const QString &path);
    void finishFailed(const SarnRecordingFailure &failure);

private:
    std::optional<SarnRecordingFailure> encodeFrame(const QImage &picture, double elapsedSeconds);
    std::optional<SarnRecordingFailure> configureWriter(QSize pictureSize);
    qint64 frameSlot(double elapsedSeconds);
    bool writeSlot(const QImage &picture, qint64 slot);
    QImage fittedPicture(const QImage &picture) const;
    void discardOutput();

    QString m_outputPath;
    SarnVideoFileSettings m_settings;
    std::shared_ptr<std::atomic<int>> m_queued;
    std::shared_ptr<std::atomic<int>> m_dropped;
    std::unique_ptr<SarnVideoFileWriter> m_writer;
    QString m_temporaryPath;
    std::optional<double> m_firstFrameElapsed;
    std::optional<qint64> m_lastSlot;
    // Slots the clock has passed beyond the file's time line (see frameSlot).
    qint64 m_skippedSlots = 0;
    QImage m_lastPicture;
    int m_appendedFrameCount = 0;
    bool m_didFinish = false;
};
