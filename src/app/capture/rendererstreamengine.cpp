#include "rendererstreamengine.h"

#include "captureports.h"

#include <app/window/windowlog.h>
#include <capture/captureerror.h>
#include <capture/captureoutput.h>
#include <capture/recordingconversion.h>
#include <capture/webvideochunkrecorder.h>
#include <runtime/editorclock.h>
#include <settings/storedpreferences.h>

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

RendererStreamEngine::RendererStreamEngine(PageRecorderPort &page, EditorClock &clock,
                                           QObject *parent)
    : RecordingEngine(parent)
    , m_page(page)
    , m_clock(clock)
{
    connect(&page, &PageRecorderPort::videoRecordingEvent, this,
            &RendererStreamEngine::handleReport);
}

RendererStreamEngine::~RendererStreamEngine()
{
    // The page's file goes with its private folder; nothing more is asked of the page.
    if (m_recorder) {
        m_recorder->disconnect(this);
        m_recorder->close(true);
    }
    m_clock.cancel(m_finishToken);
}

QStringList RendererStreamEngine::mimeTypeCandidates(const QString &extension)
{
    // The page's engine may record only some of these; whatever it picks is rewritten into the
    // chosen format at the end, H.264 without re-encoding.
    static const QStringList mp4 = sarn::videoExportFormatRendererMimeTypes();
    static const QStringList matroskaH264 = {u"video/x-matroska;codecs=avc1"_s};
    // VP8 first: it keeps up with real time where VP9 drops pictures.
    static const QStringList webm = {u"video/webm;codecs=vp8"_s, u"video/webm;codecs=vp9"_s,
                                     u"video/webm"_s};
    if (extension.compare(u"webm"_s, Qt::CaseInsensitive) == 0)
        return webm + mp4 + matroskaH264;
    return mp4 + matroskaH264 + webm;
}

void RendererStreamEngine::send(SarnVideoRecordingCommand::Action action,
                                const QStringList &mimeTypes)
{
    m_page.sendVideoRecordingCommand(
        SarnVideoRecordingCommand(*m_recordingID, action, kFrameRate, mimeTypes));
}

void RendererStreamEngine::start(const QString &path)
{
    cancel(true);
    m_outputPath = path;
    m_recorder = std::make_unique<SarnWebVideoChunkRecorder>(u"page-recording"_s);
    SarnWebVideoChunkRecorder *recorder = m_recorder.get();
    connect(recorder, &SarnWebVideoChunkRecorder::chunkFailed, this,
            [this, recorder](quint64, const SarnRecordingFailure &failure) {
                if (m_recorder.get() == recorder)
                    Q_EMIT failed(failure.message);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finished, this,
            [this, recorder](const QString &pagePath) {
                if (m_recorder.get() == recorder)
                    completeStream(pagePath, std::nullopt);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finishFailed, this,
            [this, recorder](const SarnRecordingFailure &failure) {
                if (m_recorder.get() == recorder)
                    completeStream(std::nullopt, failure);
            });
    m_recordingID = QUuid::createUuid();
    m_hasReceivedChunks = false;
    m_isRunning = true;
    send(SarnVideoRecordingCommand::Action::Start, mimeTypeCandidates(QFileInfo(path).suffix()));
}

void RendererStreamEngine::handleReport(const SarnVideoRecordingEvent &event)
{
    if (!m_recordingID || event.recordingID != *m_recordingID)
        return;
    using Kind = SarnVideoRecordingEvent::Kind;
    switch (event.kind) {
    case Kind::Started:
        // The running time counts what the page records. What it records in (logged here) is
        // read from the file itself when it is rewritten at the end.
        if (m_isRunning)
            Q_EMIT restarted();
        qCInfo(lcWindow) << "Renderer recording started as" << event.mimeType;
        return;
    case Kind::Chunk:
        if (!m_recorder)
            return;
        m_hasReceivedChunks = true;
        m_recorder->appendChunk(event.dataURL);
        return;
    case Kind::Finished:
        return finishStream();
    case Kind::Failed:
        if (m_hasReceivedChunks) {
            // The page is told to cancel what it may still run.
            return Q_EMIT failed(
                event.errorMessage && !event.errorMessage->isEmpty()
                    ? *event.errorMessage
                    : CaptureError(CaptureError::Kind::CouldNotEncodeFrame).message());
        }
        return handOver(event.errorMessage);
    case Kind::Unsupported:
        return handOver(event.errorMessage);
    }
}

void RendererStreamEngine::handOver(const std::optional<QString> &errorText)
{
    // The page said it cannot record: it is told nothing more, and the frame recorder writes
    // every format offered, so each falls back alike.
    forgetRecording();
    closeRecorder(false);
    m_outputPath.clear();
    qCInfo(lcWindow) << "The renderer cannot record; recording its pictures instead";
    Q_EMIT cannotRecord(SarnRecordingEngineKind::FrameRecorder, errorText);
}

bool RendererStreamEngine::stop()
{
    if (!m_recordingID || !m_recorder)
        return false;
    m_isRunning = false;
    send(SarnVideoRecordingCommand::Action::Stop);
    m_clock.cancel(m_finishToken);
    m_finishToken = m_clock.schedule(finishTimeout, this, [this] { giveUpWaiting(); });
    return true;
}

void RendererStreamEngine::finishStream()
{
    m_clock.cancel(m_finishToken);
    if (!m_recorder || m_outputPath.isEmpty()) {
        forgetRecording();
        return Q_EMIT failed(CaptureError(CaptureError::Kind::NoRecording).message());
    }
    // The page may end the recording itself (its canvas went away) while it still runs here.
    if (std::exchange(m_isRunning, false))
        Q_EMIT endedByItself();
    m_recorder->finish();
}

void RendererStreamEngine::giveUpWaiting()
{
    if (!m_recordingID || m_isRunning)
        return;
    qCWarning(lcWindow) << "The renderer did not end its recording in time";
    // The page is told to stop for good; what already arrived is kept when there is any.
    send(SarnVideoRecordingCommand::Action::Cancel);
    if (m_hasReceivedChunks)
        return finishStream();
    forgetRecording();
    Q_EMIT failed(CaptureError(CaptureError::Kind::CouldNotEncodeFrame).message());
}

void RendererStreamEngine::completeStream(const std::optional<QString> &pagePath,
                                          const std::optional<SarnRecordingFailure> &failure)
{
    forgetRecording();
    if (failure) {
        closeRecorder(true);
        m_outputPath.clear();
        return Q_EMIT failed(failure->message);
    }
    // A converter of its own: one of an abandoned recording may still be running, and its file
    // is removed when it ends (nobody wants it any more).
    auto *converter = new SarnRecordingConverter(this);
    m_converter = converter;
    connect(converter, &SarnRecordingConverter::finished, this,
            [this, converter](const QString &path) {
                converter->deleteLater();
                if (m_converter == converter)
                    converted(path, std::nullopt);
                else
                    QFile::remove(path);
            });
    connect(converter, &SarnRecordingConverter::failed, this,
            [this, converter](const SarnRecordingFailure &conversionFailure) {
                converter->deleteLater();
                if (m_converter == converter)
                    converted(std::nullopt, conversionFailure);
            });
    converter->start(*pagePath, m_outputPath, sarn::videoContainerForPath(m_outputPath));
}

void RendererStreamEngine::converted(const std::optional<QString> &path,
                                     const std::optional<SarnRecordingFailure> &failure)
{
    m_converter = nullptr;
    // The page's own file goes with its private folder.
    closeRecorder(true);
    m_outputPath.clear();
    if (failure)
        return Q_EMIT failed(failure->message);
    Q_EMIT saved(*path);
}

void RendererStreamEngine::forgetRecording()
{
    m_clock.cancel(m_finishToken);
    m_recordingID.reset();
    m_hasReceivedChunks = false;
    m_isRunning = false;
}

void RendererStreamEngine::cancel(bool discardingOutput)
{
    if (m_recordingID)
        send(SarnVideoRecordingCommand::Action::Cancel);
    forgetRecording();
    closeRecorder(discardingOutput);
    m_converter = nullptr;
    m_outputPath.clear();
}

void RendererStreamEngine::closeRecorder(bool removingOutput)
{
    if (!m_recorder)
        return;
    m_recorder->close(removingOutput);
    sarn::disposeRecorderLater(m_recorder, this);
}
