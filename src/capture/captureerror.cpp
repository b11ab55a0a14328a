/*
 * Gives each capture failure the sentence people read, looked up from its kind. Both exception
 * classes also keep that text as UTF-8, because what() hands out a bare pointer that has to live
 * as long as the exception.
 */
#include "captureerror.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString messageOf(CaptureError::Kind kind)
{
    const QString app = u"Sarn.Kelm"_s;
    using K = CaptureError::Kind;
    switch (kind) {
    case K::InvalidSnapshot:
        return u"The preview image was not ready. Try again in a moment."_s;
    case K::NoRecording:
        return u"There isn't an active recording to save."_s;
    case K::NoFrames:
        return u"No video frames were captured. Try recording again."_s;
    case K::CouldNotEncodeImage:
        return u"%1 could not prepare the image export."_s.arg(app);
    case K::CouldNotCreatePixelBuffer:
        return u"%1 could not prepare the video export."_s.arg(app);
    case K::CouldNotEncodeFrame:
        return u"%1 could not finish the video export. Try recording again."_s.arg(app);
    // Linux grants no screen-recording permission of its own: what can fail is the desktop's
    // screen-sharing request.
    case K::ScreenRecordingDenied:
        return u"Screen recording was refused. Allow %1 to share the screen when the desktop "
               u"asks, then try again."_s.arg(app);
    case K::ScreenRecordingNeedsRestart:
        // One arg() call fills both %1 marks, since it replaces every occurrence of the
        // lowest-numbered one.
        return u"Screen recording is not available in this %1 session yet. Quit and reopen "
               u"%1, then try again."_s.arg(app);
    case K::CaptureWindowUnavailable:
        return u"%1 could not find the preview window to record. Try again in a moment."_s.arg(app);
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new kind has no sentence.
    return {};
}

} // namespace

CaptureError::CaptureError(Kind kind)
    : m_kind(kind)
    , m_what(messageOf(kind).toUtf8())
{}

QString CaptureError::message() const
{
    return messageOf(m_kind);
}

// The text comes ready-made from the thrower, unlike CaptureError, which derives its own from the
// kind.
CaptureWriteError::CaptureWriteError(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{}
