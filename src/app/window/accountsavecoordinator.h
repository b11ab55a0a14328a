// The captures a cloud-library save waits for: at most one cover still and one preview video,
// each a context whose continuation the save flow waits on. The window offers every capture
// event here first; an answer to the pending cover is taken, completes the cover once and goes
// no further (no file, preview or badge comes of it).
#pragma once

#include <capture/capturerecords.h>

#include <QObject>

#include <memory>

class AccountSaveCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit AccountSaveCoordinator(QObject *parent = nullptr);

    const std::shared_ptr<SarnAccountCoverCaptureContext> &accountCoverCapture() const
    {
        return m_coverCapture;
    }
    void setAccountCoverCapture(std::shared_ptr<SarnAccountCoverCaptureContext> context)
    {
        m_coverCapture = std::move(context);
    }
    const std::shared_ptr<SarnAccountVideoCaptureContext> &accountVideoCapture() const
    {
        return m_videoCapture;
    }
    // The recorder's reports about its file reach the context from here on.
    void setAccountVideoCapture(std::shared_ptr<SarnAccountVideoCaptureContext> context);

    // Takes a still answering the pending cover: the slot is cleared first, then the context
    // resumed with the cover made of the picture (none when no usable cover comes of it).
    // False for any other event, which the window handles itself.
    bool takeCoverCaptureEvent(const SarnCaptureEvent &event);
    // Takes an event of the pending preview video's recording: its type, its pieces for the
    // recorder, its end (the file read back, checked against the size limit and removed) or
    // its failure. False for any other recording, which the window handles itself.
    bool takeVideoRecordingEvent(const SarnVideoRecordingEvent &event);

private:
    void failVideoPiece(const std::shared_ptr<SarnAccountVideoCaptureContext> &context,
                        const QString &reason);
    void finishVideo(const std::shared_ptr<SarnAccountVideoCaptureContext> &context,
                     const std::optional<QString> &path);

    std::shared_ptr<SarnAccountCoverCaptureContext> m_coverCapture;
    std::shared_ptr<SarnAccountVideoCaptureContext> m_videoCapture;
};
