// The calls that ask the viewer page for a picture of the canvas and relay commands to its video
// recorder. Every value enters the call as JSON (texts as string literals); the page's bridge does
// the work and posts the answers to the "sarnLog" handler.
#pragma once

#include <capture/capturerecords.h>

#include <QString>

namespace sarn {

// startCapture({requestID, kind, outputSize}); outputSize is {width, height} when both sides are
// above 0, else null. Throws in the page when its bridge is missing.
QString captureScript(const SarnCaptureRequest &request);
// relayRecordingCommand({token, commandID, recordingID, action, mimeTypeCandidates, frameRate,
// maxDimension, videoBitsPerSecond}); the frame rate is at least 1, absent limits are null. The
// token is the page's: the relay puts it on every report it forwards.
QString recordingCommandScript(const SarnVideoRecordingCommand &command, const QString &token);

} // namespace sarn
