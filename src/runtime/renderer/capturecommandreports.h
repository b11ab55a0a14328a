// What the capture commands hand back to the page's owner.
#pragma once

struct SarnCaptureEvent;
struct SarnVideoRecordingEvent;

class CaptureCommandReports
{
public:
    virtual ~CaptureCommandReports() = default;

    // The answer to a request is ready: CaptureCommands::deliverAnswer takes it on a later turn.
    virtual void captureAnswered(const SarnCaptureEvent &event) = 0;
    // The page could not be asked: the report made on the spot (called from a completion).
    virtual void recordingFailed(const SarnVideoRecordingEvent &event) = 0;
};
