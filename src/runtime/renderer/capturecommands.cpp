/*
 * Moves capture requests between two lists: the queue of those not yet handed to the page and the
 * list of those awaiting an answer. flush moves them from the first to the second once the viewer
 * is loaded and a host exists; resetForNewPage moves the unanswered ones back. Answering takes two
 * steps: takeCaptureAnswer marks the request, and deliverAnswer later removes it and runs the
 * asker's callback.
 */
#include "capturecommands.h"

#include "capturescripts.h"
#include "renderercoordinator.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answered ids kept to refuse a second request under the same id; video frames come many a
// second, so only the latest are kept.
constexpr qsizetype recentIDLimit = 256;

} // namespace

CaptureCommands::CaptureCommands(ScriptRunner &runner, const RendererCoordinator &page,
                                 CaptureCommandReports &reports)
    : m_runner(runner)
    , m_page(page)
    , m_reports(reports)
{}

void CaptureCommands::remember(QList<QUuid> &recent, const QUuid &id)
{
    // Oldest first: the 257th id pushes out the first, which isKnownCapture then no longer finds
    // here.
    recent.append(id);
    if (recent.size() > recentIDLimit)
        recent.removeFirst();
}

bool CaptureCommands::isKnownCapture(const QUuid &id) const
{
    const auto sameID = [&](const Capture &capture) { return capture.request.id == id; };
    return std::any_of(m_captureQueue.begin(), m_captureQueue.end(), sameID) ||
           std::any_of(m_capturesAwaitingAnswer.begin(), m_capturesAwaitingAnswer.end(), sameID) ||
           m_recentCaptureIDs.contains(id);
}

void CaptureCommands::requestCapture(const SarnCaptureRequest &request, QObject *context,
                                     Answer answer)
{
    if (isKnownCapture(request.id))
        return;
    // A null context is accepted, but deliverAnswer then never runs the answer, since it looks the
    // same as an asker that is gone.
    m_captureQueue.push_back({request, context, std::move(answer)});
    flush();
}

// This also removes a request marked as answered but not yet delivered, so deliverAnswer finds
// nothing to run.
void CaptureCommands::cancelCapture(const QUuid &requestID)
{
    const auto sameID = [&](const Capture &capture) { return capture.request.id == requestID; };
    const auto queued = std::find_if(m_captureQueue.begin(), m_captureQueue.end(), sameID);
    if (queued != m_captureQueue.end()) {
        m_captureQueue.erase(queued);
        // Never sent: the same id asked again later is a new request.
        return;
    }
    // A page answer that comes later answers nothing, and the id stays taken.
    if (m_capturesAwaitingAnswer.removeIf(sameID) > 0)
        remember(m_recentCaptureIDs, requestID);
}

void CaptureCommands::flush()
{
    if (!m_page.isViewerLoaded() || !m_runner.host())
        return;
    while (!m_captureQueue.empty()) {
        Capture capture = std::move(m_captureQueue.front());
        m_captureQueue.pop_front();
        runCapture(std::move(capture));
    }
}

void CaptureCommands::runCapture(Capture capture)
{
    m_hasReachedPage = true;
    // Copied because the capture is moved into the list next, while the script and the callback
    // still need the request.
    const SarnCaptureRequest request = capture.request;
    m_capturesAwaitingAnswer.append(std::move(capture));
    m_runner.run(sarn::captureScript(request), [this, request](const ScriptOutcome &outcome) {
        // Success only means that the script ran: the request keeps waiting until
        // takeCaptureAnswer gets an event with its id.
        if (!outcome.error())
            return;
        // Answered here, once: a late page answer finds nothing waiting.
        const SarnCaptureEvent failure = SarnCaptureEvent::scriptFailure(request, *outcome.error());
        if (takeCaptureAnswer(failure))
            m_reports.captureAnswered(failure);
    });
}

void CaptureCommands::resetForNewPage()
{
    m_hasReachedPage = false;
    // Answered ones stay until their answer has run; the rest goes to the new page first.
    QList<Capture> answered;
    // Walked from the back because push_front reverses the order: with A and B waiting and C
    // queued, B goes in front, then A, which gives A, B, C.
    for (auto it = m_capturesAwaitingAnswer.rbegin(); it != m_capturesAwaitingAnswer.rend(); ++it) {
        if (it->isAnswered)
            answered.prepend(std::move(*it));
        else
            m_captureQueue.push_front(std::move(*it));
    }
    m_capturesAwaitingAnswer = std::move(answered);
}

void CaptureCommands::dropCaptures()
{
    for (const Capture &capture : m_captureQueue)
        remember(m_recentCaptureIDs, capture.request.id);
    for (const Capture &capture : m_capturesAwaitingAnswer)
        remember(m_recentCaptureIDs, capture.request.id);
    m_captureQueue.clear();
    m_capturesAwaitingAnswer.clear();
}

bool CaptureCommands::takeCaptureAnswer(const SarnCaptureEvent &event)
{
    const auto waiting =
        std::find_if(m_capturesAwaitingAnswer.begin(), m_capturesAwaitingAnswer.end(),
                     [&](const Capture &capture) {
                         // Skipping answered entries makes a second answer under the same id
                         // return false, so a script failure and a page answer cannot both count.
                         return capture.request.id == event.id && !capture.isAnswered;
                     });
    if (waiting == m_capturesAwaitingAnswer.end())
        return false;
    waiting->isAnswered = true;
    remember(m_recentCaptureIDs, event.id);
    return true;
}

void CaptureCommands::deliverAnswer(const SarnCaptureEvent &event)
{
    const auto answered =
        std::find_if(m_capturesAwaitingAnswer.begin(), m_capturesAwaitingAnswer.end(),
                     [&](const Capture &capture) {
                         return capture.request.id == event.id && capture.isAnswered;
                     });
    if (answered == m_capturesAwaitingAnswer.end())
        return;
    // Taken out before the callback runs, as the callback may request or cancel captures and so
    // change the list this iterator points into.
    const Capture capture = std::move(*answered);
    m_capturesAwaitingAnswer.erase(answered);
    // The asker may have gone meanwhile.
    if (capture.context && capture.answer)
        capture.answer(event);
}
