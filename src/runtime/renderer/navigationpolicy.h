// What the renderer web view may do: where its frames may navigate, what becomes of requests for
// new windows, and who gets the camera. The top document is always the viewer page, served from
// a private scheme; tool code runs in a frame below it and is outside input.
#pragma once

#include <QString>
#include <QUrl>

namespace sarn {

// The scheme the viewer page and its files are served from.
const QString &viewerUrlScheme();

enum class NavigationDecision {
    Allow,
    Cancel,
    // Cancel, and open the address in the system browser.
    OpenExternally,
};

struct NavigationRequest
{
    QUrl url;
    bool isMainFrame = true;
    bool isLinkClick = false; // the user followed a link
};

// A request without a URL is let through. The main frame may show only the viewer origin and the
// blank page; a link the user follows to a web address opens in the system browser instead.
// Other frames may load "about", "blob", "data", "http" and "https" URLs and the viewer origin,
// never local files.
NavigationDecision decideNavigation(const NavigationRequest &request);

enum class NewWindowDecision {
    Ignore,
    // Ask the owner to show the preview frame in a window of its own.
    OpenFrameInNewWindow,
    OpenExternally,
};

// No web view is ever made for a new window. A frame opened without an address, or for an
// "about" or "data" URL, goes to the owner when it asked for such frames; a web address the user
// asked for opens in the system browser.
NewWindowDecision decideNewWindow(const QUrl &url, bool userInitiated, bool opensFrameInNewWindow);

enum class MediaCaptureKind { Audio, Video, AudioAndVideo };

// Only the camera, only for the viewer origin, and only while the document uses the camera and
// the user switched it on.
bool grantsMediaCapture(const QUrl &securityOrigin, MediaCaptureKind kind, bool cameraAllowed);

} // namespace sarn
