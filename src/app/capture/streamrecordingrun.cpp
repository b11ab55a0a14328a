/*
 * Keeps up to two stream recorders, one running and one finishing, and turns their signals into
 * the run's own. A recorder enters through start(), moves to the finishing place in stop() and
 * leaves once it has finished, failed or been cancelled. The place a recorder holds decides
 * whether its signal counts.
 */
#include "streamrecordingrun.h"

#include "recordingengine.h"

#include <capture/streamcapturerecorder.h>

StreamRecordingRun::StreamRecordingRun(QObject *parent)
    : QObject(parent)
{}

StreamRecordingRun::~StreamRecordingRun()
{
    for (SarnStreamCaptureRecorder *recorder : {m_recorder.get(), m_finishing.get()}) {
        if (recorder) {
            // Disconnected first, so nothing reported during the cancel reaches a run that is
            // being destroyed.
            recorder->disconnect(this);
            recorder->cancel(true);
        }
    }
}

void StreamRecordingRun::start(std::unique_ptr<SarnStreamCaptureRecorder> recorder,
                               const QRectF &sourceRect, QSizeF outputSize)
{
    // This also discards a recording that was stopped but has not finished its file.
    cancel(true);
    m_recorder = std::move(recorder);
    SarnStreamCaptureRecorder *running = m_recorder.get();
    connect(running, &SarnStreamCaptureRecorder::startFailed, this,
            [this, running](const SarnRecordingFailure &failure) {
                // A start that failed after the recording was stopped or replaced changes nothing.
                if (m_recorder.get() != running)
                    return;
                // Cancelled before the signal goes out, so a listener may call start() from its
                // slot without losing the new recorder here.
                cancel(true);
                Q_EMIT startFailed(failure);
            });
    connect(running, &SarnStreamCaptureRecorder::finished, this,
            [this, running](const QString &file) {
                if (m_finishing.get() != running)
                    return;
                finish();
                Q_EMIT saved(file);
            });
    connect(running, &SarnStreamCaptureRecorder::failed, this,
            [this, running](const SarnRecordingFailure &failure) {
                if (m_finishing.get() != running)
                    return;
                finish();
                Q_EMIT failed(failure);
            });
    running->start(sourceRect, outputSize);
}

bool StreamRecordingRun::stop()
{
    if (!m_recorder)
        return false;
    // The move comes before stop(), because the handlers accept finished and failed only from
    // m_finishing; a report made within stop() would otherwise be ignored.
    m_finishing = std::move(m_recorder);
    m_finishing->stop();
    return true;
}

void StreamRecordingRun::finish()
{
    sarn::disposeRecorderLater(m_finishing, this);
}

void StreamRecordingRun::cancel(bool discardingOutput)
{
    for (std::unique_ptr<SarnStreamCaptureRecorder> *recorder : {&m_recorder, &m_finishing}) {
        if (*recorder) {
            (*recorder)->cancel(discardingOutput);
            sarn::disposeRecorderLater(*recorder, this);
        }
    }
}
