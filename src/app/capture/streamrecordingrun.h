// A stream recorder's run as a recording engine drives it: the recorder running and the one
// stopped and still writing its file. Each is heard only while it is the run's own, so what a
// recorder reports after it was replaced or cancelled changes nothing.
#pragma once

#include <capture/recordingfailure.h>

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class SarnStreamCaptureRecorder;

class StreamRecordingRun final : public QObject
{
    Q_OBJECT

public:
    explicit StreamRecordingRun(QObject *parent = nullptr);
    // A recording still running is dropped with its file.
    ~StreamRecordingRun() override;

    bool isRunning() const { return m_recorder != nullptr; }

    // Drops the run before, then starts this recorder on the part of its source.
    void start(std::unique_ptr<SarnStreamCaptureRecorder> recorder, const QRectF &sourceRect,
               QSizeF outputSize);
    // The running recorder writes its file: saved or failed follows. False when none runs.
    bool stop();
    // Drops both recorders at once, their partial files too when discardingOutput.
    void cancel(bool discardingOutput);

Q_SIGNALS:
    // The running recorder could not start; the run is cancelled, its file removed.
    void startFailed(const SarnRecordingFailure &failure);
    void saved(const QString &path);
    void failed(const SarnRecordingFailure &failure);

private:
    void finish();

    std::unique_ptr<SarnStreamCaptureRecorder> m_recorder;
    // Stopped and writing its file.
    std::unique_ptr<SarnStreamCaptureRecorder> m_finishing;
};
