// What the viewer's web view lets its pages do. The top document is always the viewer page;
// tool code runs in a frame below it and is outside input.
#pragma once

#include <QUrl>

namespace sarn {

enum class ViewerNavigation {
    Allow,
    Refuse,
    // Refuse, and open the address in the system browser.
    OpenInBrowser,
    // Refuse; the owner may show the frame in a window of its own.
    OfferFrameWindow,
};

// The top frame shows only the viewer page; a link the user follows from it to a web address
// opens in the system browser. Frames below may show web, data, blob and about addresses and the
// viewer origin, never local files or other schemes.
ViewerNavigation decideViewerNavigation(const QUrl &url, bool isMainFrame, bool isLinkClick);

// A page chosen by the service (an embedded learn page): its top frame shows only the address it
// was given (its fragment aside), never another, and its frames below what a tool's frames may.
ViewerNavigation decideContainedPageNavigation(const QUrl &url, bool isMainFrame,
                                               const QUrl &address);

// No window is ever opened: a web address the user asked for goes to the system browser; a frame
// with no address of its own (none, "about" or "data") is offered to the owner; anything else is
// refused.
ViewerNavigation decideViewerNewWindow(const QUrl &url, bool userInitiated);

enum class ViewerFeature { Microphone, Camera, CameraAndMicrophone, Other };

// Camera and microphone, only for the viewer origin, each only while its switch is on; every
// other feature is denied.
bool grantsViewerFeature(const QUrl &securityOrigin, ViewerFeature feature, bool cameraAllowed,
                         bool microphoneAllowed);

} // namespace sarn
