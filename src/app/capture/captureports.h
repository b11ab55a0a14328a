// What the window's captures ask of its renderer: a picture, asked with the answer's handler, so
// that only its asker hears the answer, once.
#pragma once

#include <capture/capturerecords.h>

#include <QObject>
#include <QUuid>

#include <functional>

// Where pictures of the canvas are asked for: the window's renderer.
class CaptureRequestPort
{
public:
    using Answer = std::function<void(const SarnCaptureEvent &)>;

    virtual ~CaptureRequestPort() = default;
    // The answer (the picture, or why there is none) runs once, on a later turn, unless the
    // context object is gone or the request was cancelled by then. A request whose id was
    // asked before is ignored; so is one asked before the renderer exists (its asker's time-out
    // gives it up).
    virtual void requestCapture(const SarnCaptureRequest &request, QObject *context,
                                Answer answer) = 0;
    // The asker no longer wants the answer: it is never handed over, and a request still held
    // is never sent.
    virtual void cancelCapture(const QUuid &requestID) = 0;
};
