// The cover a cloud-library save waits for: at most one still, a context whose continuation the
// save flow waits on. The cover is asked of the canvas picture here and its answer comes back
// here alone: made into the cover on a worker, it completes the context once and goes no further
// (no file, preview or badge comes of it). The preview video is filmed of the same picture
// (AccountPreviewVideo).
#pragma once

#include <capture/capturerecords.h>
#include <document/renderresolution.h>

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class CaptureRequestPort;

class AccountSaveCoordinator : public QObject
{
    Q_OBJECT

public:
    // It must outlive the coordinator.
    explicit AccountSaveCoordinator(CaptureRequestPort &captures, QObject *parent = nullptr);

    const std::shared_ptr<SarnAccountCoverCaptureContext> &accountCoverCapture() const
    {
        return m_coverCapture;
    }
    // Asks the renderer for the cover under the context's request id; a cover still awaited is
    // given up for it (its context is not resumed). Asked again for the same cover
    // (`askedAgain`), the requests before it stay asked: on a slow machine the first answer
    // may come after its attempt's time, and whichever comes first resumes its own context
    // and ends the others.
    void captureAccountCover(std::shared_ptr<SarnAccountCoverCaptureContext> context,
                             std::optional<SarnRenderSize> outputSize = std::nullopt,
                             bool askedAgain = false);
    // Answers being made into covers on a worker; their contexts are resumed when each is done.
    int coversBeingMade() const { return m_coversBeingMade; }

private:
    // The answer to the pending cover: the slot is cleared first, then the context resumed with
    // the cover made of the picture (none when no usable cover comes of it).
    void takeCover(const SarnCaptureEvent &event);

    // Gives up the requests still asked of the earlier attempts.
    void cancelEarlierAttempts();

    CaptureRequestPort &m_captures;
    std::shared_ptr<SarnAccountCoverCaptureContext> m_coverCapture;
    // The same cover's earlier requests, still answerable.
    QList<std::shared_ptr<SarnAccountCoverCaptureContext>> m_earlierAttempts;
    int m_coversBeingMade = 0;
};
