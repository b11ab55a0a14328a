// Capture requests and recorder commands for the viewer page. Unlike the editor's other commands,
// none replaces another: requests wait in order (a cover picture never drops a user's still), each
// is handed to the page once when the viewer is ready, and one the page has not answered when it
// is replaced goes to the next page. Answers are accepted only for requests this page was given,
// and recorder reports only with the page's own token.
#pragma once

#include "scriptrunner.h"

#include <capture/capturerecords.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>

class RendererCoordinator;

class CaptureCommands
{
public:
    struct Hooks
    {
        // The page could not be asked: the answer made on the spot (called from a completion).
        std::function<void(const SarnCaptureEvent &)> captureFailed;
        std::function<void(const SarnVideoRecordingEvent &)> recordingFailed;
    };

    // The page's readiness is the coordinator's.
    CaptureCommands(ScriptRunner &runner, const RendererCoordinator &page, Hooks hooks);

    // Queued behind the requests not yet sent; an id already queued, waiting for its answer or
    // answered lately is ignored.
    void requestCapture(const SarnCaptureRequest &request);
    void sendVideoRecordingCommand(const SarnVideoRecordingCommand &command);
    // The viewer is ready: everything queued goes, in order.
    void flush();
    // A new page: what the old one did not answer goes first to the new one, under a new token.
    void resetForNewPage();

    // Whether the page was asked for this picture and has not answered yet; the answer counts.
    bool takeCaptureAnswer(const QUuid &requestID);
    // Whether a recorder report (a "capture-video-recording" body) carries this page's token;
    // the commands it answers are then no longer sent to a new page.
    bool acceptRecordingReport(const QJsonObject &body, const SarnVideoRecordingEvent &event);

    bool hasReachedPage() const { return m_hasReachedPage; }
    const QString &token() const { return m_token; }
    qsizetype queuedCaptureCount() const { return qsizetype(m_captureQueue.size()); }

private:
    bool isKnownCapture(const QUuid &id) const;
    bool isKnownCommand(const QUuid &id) const;
    void remember(QList<QUuid> &recent, const QUuid &id);
    void runCapture(const SarnCaptureRequest &request);
    void runRecordingCommand(const SarnVideoRecordingCommand &command);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    Hooks m_hooks;
    QString m_token;
    bool m_hasReachedPage = false;

    std::deque<SarnCaptureRequest> m_captureQueue;
    QList<SarnCaptureRequest> m_capturesAwaitingAnswer;
    QList<QUuid> m_recentCaptureIDs;

    std::deque<SarnVideoRecordingCommand> m_commandQueue;
    QList<SarnVideoRecordingCommand> m_commandsAwaitingAnswer;
    QList<QUuid> m_recentCommandIDs;
};
