// The captures a cloud-library save waits for: at most one cover still and one preview video,
// each a context whose continuation the save flow waits on. The cover is asked of the renderer
// here and its answer comes back here alone: it completes the cover once and goes no further
// (no file, preview or badge comes of it). The page recorder's reports of the preview video's
// recording are taken here; those of any other recording are left to their own recorder.
#pragma once

#include <capture/capturerecords.h>
#include <document/renderresolution.h>

#include <QObject>

#include <memory>
#include <optional>

class CaptureRequestPort;
class PageRecorderPort;

class AccountSaveCoordinator : public QObject
{
    Q_OBJECT

public:
    // Both must outlive the coordinator.
    AccountSaveCoordinator(CaptureRequestPort &captures, PageRecorderPort &recorder,
                           QObject *parent = nullptr);

    const std::shared_ptr<SarnAccountCoverCaptureContext> &accountCoverCapture() const
    {
        return m_coverCapture;
    }
    // Asks the renderer for the cover under the context's request id; a cover still awaited is
    // given up for it (its context is not resumed).
    void captureAccountCover(std::shared_ptr<SarnAccountCoverCaptureContext> context,
                             std::optional<SarnRenderSize> outputSize = std::nullopt);
    const std::shared_ptr<SarnAccountVideoCaptureContext> &accountVideoCapture() const
    {
        return m_videoCapture;
    }
    // The recorder's reports about its file reach the context from here on.
    void setAccountVideoCapture(std::shared_ptr<SarnAccountVideoCaptureContext> context);

    // Takes an event of the pending preview video's recording: its type, its pieces for the
    // recorder, its end (the file read back, checked against the size limit and removed) or
    // its failure. False for any other recording, which is not the save's. Every report of the
    // page's recorder comes here.
    bool takeVideoRecordingEvent(const SarnVideoRecordingEvent &event);

private:
    // The answer to the pending cover: the slot is cleared first, then the context resumed with
    // the cover made of the picture (none when no usable cover comes of it).
    void takeCover(const SarnCaptureEvent &event);
    void failVideoPiece(const std::shared_ptr<SarnAccountVideoCaptureContext> &context,
                        const QString &reason);
    void finishVideo(const std::shared_ptr<SarnAccountVideoCaptureContext> &context,
                     const std::optional<QString> &path);

    CaptureRequestPort &m_captures;
    std::shared_ptr<SarnAccountCoverCaptureContext> m_coverCapture;
    std::shared_ptr<SarnAccountVideoCaptureContext> m_videoCapture;
};
