// Capture requests for the viewer page. Unlike the editor's other commands, none replaces
// another: requests wait in order (a cover picture never drops a user's still), each is handed to
// the page once when the viewer is ready, and one the page has not answered when it is replaced
// goes to the next page. Answers are accepted only for requests this page was given.
//
// Each request carries its asker's answer: the page's answer (or the failure to ask it) goes to
// that asker alone, once, on a later turn. It is dropped when the asker's context object is gone,
// when the asker cancels the request, or when the view is dismantled.
#pragma once

#include "capturecommandreports.h"
#include "scriptrunner.h"

#include <capture/capturerecords.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>

class RendererCoordinator;

class CaptureCommands
{
public:
    using Answer = std::function<void(const SarnCaptureEvent &)>;

    // The page's readiness is the coordinator's.
    CaptureCommands(ScriptRunner &runner, const RendererCoordinator &page,
                    CaptureCommandReports &reports);

    // Queued behind the requests not yet sent; an id already queued, waiting for its answer or
    // answered lately is ignored (its answer never runs).
    void requestCapture(const SarnCaptureRequest &request, QObject *context, Answer answer);
    // The asker gave up: a request still queued is never sent, and its answer never runs.
    void cancelCapture(const QUuid &requestID);
    // The viewer is ready: everything queued goes, in order.
    void flush();
    // A new page: what the old one did not answer goes first to the new one.
    void resetForNewPage();
    // The view is gone: no request is sent or answered any more.
    void dropCaptures();

    // Whether the page was asked for this picture and has not answered yet; the answer counts,
    // and is handed over by captureAnswered.
    bool takeCaptureAnswer(const SarnCaptureEvent &event);
    // Runs the answer of the request the event answers, unless it was dropped meanwhile.
    void deliverAnswer(const SarnCaptureEvent &event);

    bool hasReachedPage() const { return m_hasReachedPage; }
    qsizetype queuedCaptureCount() const { return qsizetype(m_captureQueue.size()); }

private:
    struct Capture
    {
        SarnCaptureRequest request;
        QPointer<QObject> context;
        Answer answer;
        // Answered, and the answer on its way to the asker.
        bool isAnswered = false;
    };

    bool isKnownCapture(const QUuid &id) const;
    void remember(QList<QUuid> &recent, const QUuid &id);
    void runCapture(Capture capture);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    CaptureCommandReports &m_reports;
    bool m_hasReachedPage = false;

    std::deque<Capture> m_captureQueue;
    // Handed to the page, and answered ones until their answer has run.
    QList<Capture> m_capturesAwaitingAnswer;
    QList<QUuid> m_recentCaptureIDs;
};
