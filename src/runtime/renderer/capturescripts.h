// The call that asks the viewer page for a picture of the canvas. Every value enters the call as
// JSON (texts as string literals); the page's bridge does the work and posts the answer to the
// "sarnLog" handler.
#pragma once

#include <capture/capturerecords.h>

#include <QString>

namespace sarn {

// startCapture({requestID, kind, outputSize}); outputSize is {width, height} when both sides are
// above 0, else null. Throws in the page when its bridge is missing.
QString captureScript(const SarnCaptureRequest &request);

} // namespace sarn
