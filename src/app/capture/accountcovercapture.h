// The cover of a cloud-library item, taken of the canvas picture through the coordinator: up to
// six attempts, each given three seconds to answer before the next is asked, with a short pause
// between them. An attempt asked again is not given up: on a loaded machine its picture may
// come after its three seconds, and the first picture of any attempt is taken while the capture
// runs. Once a picture came, the cover made of it is waited for; a picture with nothing on it
// (a canvas that does not show the tool yet) is asked for again after a pause that doubles each
// time, up to three seconds. Every failure ends as no cover; the caller decides what that means.
#pragma once

#include <capture/capturerecords.h>
#include <document/renderresolution.h>

#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AccountSaveCoordinator;
class EditorClock;

class AccountCoverCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int attempts = 6;
    static constexpr std::chrono::milliseconds answerTimeout{3000};
    static constexpr std::chrono::milliseconds pauseBetweenAttempts{450};

    using Done = std::function<void(std::optional<SarnAccountCoverImage>)>;

    // Both must outlive the capture.
    AccountCoverCapture(AccountSaveCoordinator &coordinator, EditorClock &clock,
                        QObject *parent = nullptr);

    // A capture still running is given up for this one (it learns none at once).
    void capture(std::optional<SarnRenderSize> outputSize, Done done);
    // Ends the running capture with none.
    void cancel();
    // A capture is under way (its attempts, or the pause between them).
    bool isCapturing() const { return bool(m_done); }

private:
    void attempt();
    // The next attempt after the pause, or none after the last.
    void tryAgain(std::chrono::milliseconds pause);
    void attemptFinished(const QUuid &requestID, std::optional<SarnAccountCoverImage> cover);
    void finish(std::optional<SarnAccountCoverImage> cover);

    AccountSaveCoordinator &m_coordinator;
    EditorClock &m_clock;
    std::optional<SarnRenderSize> m_outputSize;
    Done m_done;
    int m_attempt = 0;
    // Answers of this capture that showed nothing.
    int m_emptyAnswers = 0;
    std::shared_ptr<SarnAccountCoverCaptureContext> m_context;
    // The request ids of this capture's earlier attempts, whose pictures are still taken.
    QList<QUuid> m_earlierIDs;
    quint64 m_timer = 0; // the clock's token of the running wait
};
