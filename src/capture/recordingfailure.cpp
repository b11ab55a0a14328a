/*
 * Builds failures: a capture error brings its own sentence, a system failure has no kind.
 */
#include "recordingfailure.h"

SarnRecordingFailure SarnRecordingFailure::of(CaptureError::Kind kind)
{
    return {kind, CaptureError(kind).message()};
}

SarnRecordingFailure SarnRecordingFailure::system(const QString &message)
{
    return {std::nullopt, message};
}
