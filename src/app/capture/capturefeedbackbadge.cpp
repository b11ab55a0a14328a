/*
 * Puts the badge into the recording controller under a new id and has the editor clock take it
 * away again.
 */
#include "capturefeedbackbadge.h"

#include "capturerecordingcontroller.h"

#include <runtime/editorclock.h>

CaptureFeedbackBadge::CaptureFeedbackBadge(CaptureRecordingController &capture, EditorClock &clock,
                                           QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_clock(clock)
{}

void CaptureFeedbackBadge::show(const CaptureFeedback &feedback, bool showsButtonFeedback)
{
    if (!showsButtonFeedback)
        return;
    // A fresh id: the same texts twice are two badges, each with its own time.
    const CaptureFeedback shown(feedback.title, feedback.detail, feedback.symbolName);
    m_capture.setCaptureFeedback(shown);
    // An older badge's timer is not cancelled. With badges at 0 and 300 ms, the timer at 500 finds
    // another id and leaves the second until 800.
    m_clock.schedule(lifetime, this, [this, id = shown.id] {
        const auto &current = m_capture.captureFeedback();
        if (current && current->id == id)
            m_capture.setCaptureFeedback(std::nullopt);
    });
}
