#include "accountsavecoordinator.h"

#include "captureports.h"

#include <capture/accountcover.h>
#include <capture/recordingfailure.h>
#include <capture/webvideochunkrecorder.h>

#include <QFile>
#include <QTextStream>

AccountSaveCoordinator::AccountSaveCoordinator(CaptureRequestPort &captures,
                                               PageRecorderPort &recorder, QObject *parent)
    : QObject(parent)
    , m_captures(captures)
{
    connect(&recorder, &PageRecorderPort::videoRecordingEvent, this,
            [this](const SarnVideoRecordingEvent &event) { takeVideoRecordingEvent(event); });
}

void AccountSaveCoordinator::captureAccountCover(
    std::shared_ptr<SarnAccountCoverCaptureContext> context,
    std::optional<SarnRenderSize> outputSize)
{
    if (m_coverCapture)
        m_captures.cancelCapture(m_coverCapture->requestID());
    m_coverCapture = std::move(context);
    if (!m_coverCapture)
        return;
    SarnCaptureRequest request(SarnCaptureRequest::Kind::Still, outputSize);
    request.id = m_coverCapture->requestID();
    m_captures.requestCapture(request, this,
                              [this](const SarnCaptureEvent &event) { takeCover(event); });
}

void AccountSaveCoordinator::takeCover(const SarnCaptureEvent &event)
{
    if (!m_coverCapture || m_coverCapture->requestID() != event.id)
        return;
    // Cleared before the save flow runs on, so that whatever it does next starts clean.
    const std::shared_ptr<SarnAccountCoverCaptureContext> context =
        std::exchange(m_coverCapture, nullptr);
    context->resume(sarn::makeAccountCoverImage(event.dataURL));
}

void AccountSaveCoordinator::setAccountVideoCapture(
    std::shared_ptr<SarnAccountVideoCaptureContext> context)
{
    m_videoCapture = std::move(context);
    if (!m_videoCapture || !m_videoCapture->recorder())
        return;
    // Held weakly: a report for a context the save flow has let go of does nothing.
    const std::weak_ptr<SarnAccountVideoCaptureContext> weak = m_videoCapture;
    SarnWebVideoChunkRecorder *recorder = m_videoCapture->recorder().get();
    connect(recorder, &SarnWebVideoChunkRecorder::chunkFailed, this,
            [this, weak](quint64, const SarnRecordingFailure &failure) {
                if (const auto pending = weak.lock())
                    failVideoPiece(pending, failure.message);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finished, this,
            [this, weak](const QString &path) {
                if (const auto pending = weak.lock())
                    finishVideo(pending, path);
            });
    connect(recorder, &SarnWebVideoChunkRecorder::finishFailed, this,
            [this, weak](const SarnRecordingFailure &) {
                if (const auto pending = weak.lock())
                    finishVideo(pending, std::nullopt);
            });
}

bool AccountSaveCoordinator::takeVideoRecordingEvent(const SarnVideoRecordingEvent &event)
{
    if (!m_videoCapture || m_videoCapture->recordingID() != event.recordingID)
        return false;
    const std::shared_ptr<SarnAccountVideoCaptureContext> context = m_videoCapture;
    using Kind = SarnVideoRecordingEvent::Kind;
    switch (event.kind) {
    case Kind::Started:
        context->setMimeType(sarn::normalizedRecordingMIMEType(event.mimeType));
        break;
    case Kind::Chunk:
        if (context->recorder())
            context->recorder()->appendChunk(event.dataURL);
        break;
    case Kind::Finished:
        if (context->recorder())
            context->recorder()->finish();
        else
            finishVideo(context, std::nullopt);
        break;
    case Kind::Failed:
    case Kind::Unsupported:
        m_videoCapture.reset();
        context->discardOutput();
        context->resume(std::nullopt);
        break;
    }
    return true;
}

void AccountSaveCoordinator::failVideoPiece(
    const std::shared_ptr<SarnAccountVideoCaptureContext> &context, const QString &reason)
{
    if (m_videoCapture != context)
        return;
    m_videoCapture.reset();
    context->discardOutput();
    context->resume(std::nullopt);
    QTextStream(stdout) << "My Sarns preview video capture failed: " << reason << Qt::endl;
}

void AccountSaveCoordinator::finishVideo(
    const std::shared_ptr<SarnAccountVideoCaptureContext> &context,
    const std::optional<QString> &path)
{
    if (m_videoCapture != context)
        return;
    m_videoCapture.reset();
    const auto removeOutput = [&] {
        if (context->outputURL().isLocalFile())
            QFile::remove(context->outputURL().toLocalFile());
        if (path)
            QFile::remove(*path);
    };
    if (!path) {
        removeOutput();
        context->resume(std::nullopt);
        return;
    }
    QFile file(*path);
    // The limit is checked before the read, so an oversized file is never held in memory.
    const bool fits = file.size() > 0 && file.size() <= context->maxBytes();
    const QByteArray bytes = fits && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    removeOutput();
    if (bytes.isEmpty() || bytes.size() > context->maxBytes()) {
        context->resume(std::nullopt);
        return;
    }
    SarnDesktopUploadMedia media;
    media.data = bytes;
    media.contentType = context->mimeType();
    context->resume(media);
}
