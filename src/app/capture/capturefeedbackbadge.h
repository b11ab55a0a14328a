// The saved badge beside the capture buttons: shown for half a second when a capture asked from
// its button is written. A newer badge takes the place of one still showing, for its own half
// second.
#pragma once

#include <capture/capturerecords.h>

#include <QObject>

#include <chrono>

class CaptureRecordingController;
class EditorClock;

class CaptureFeedbackBadge : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds lifetime{500};

    // Both must outlive the badge.
    CaptureFeedbackBadge(CaptureRecordingController &capture, EditorClock &clock,
                         QObject *parent = nullptr);

    // Nothing shows when the capture did not come from the button.
    void show(const CaptureFeedback &feedback, bool showsButtonFeedback);

private:
    CaptureRecordingController &m_capture;
    EditorClock &m_clock;
};
