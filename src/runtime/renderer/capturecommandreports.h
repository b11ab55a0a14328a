// What the capture commands hand back to the page's owner.
#pragma once

struct SarnCaptureEvent;

class CaptureCommandReports
{
public:
    virtual ~CaptureCommandReports() = default;

    // The answer to a request is ready: CaptureCommands::deliverAnswer takes it on a later turn.
    virtual void captureAnswered(const SarnCaptureEvent &event) = 0;
};
