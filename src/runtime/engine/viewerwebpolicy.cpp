#include "viewerwebpolicy.h"

#include "viewerurlscheme.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"https"_s || scheme == u"http"_s) && !url.host().isEmpty();
}

} // namespace

ViewerNavigation decideViewerNavigation(const QUrl &url, bool isMainFrame, bool isLinkClick)
{
    if (isMainFrame) {
        if (isViewerPage(url))
            return ViewerNavigation::Allow;
        return isLinkClick && isWebAddress(url) ? ViewerNavigation::OpenInBrowser
                                                : ViewerNavigation::Refuse;
    }
    static const QStringList frameSchemes = {u"about"_s, u"data"_s, u"blob"_s};
    if (isWebAddress(url) || isViewerOrigin(url) || frameSchemes.contains(url.scheme()))
        return ViewerNavigation::Allow;
    return ViewerNavigation::Refuse;
}

ViewerNavigation decideContainedPageNavigation(const QUrl &url, bool isMainFrame,
                                               const QUrl &address)
{
    if (!isMainFrame)
        return decideViewerNavigation(url, false, false);
    if (!isWebAddress(address) ||
        url.adjusted(QUrl::RemoveFragment) != address.adjusted(QUrl::RemoveFragment))
        return ViewerNavigation::Refuse;
    return ViewerNavigation::Allow;
}

ViewerNavigation decideViewerNewWindow(const QUrl &url, bool userInitiated)
{
    if (url.isEmpty() || url.scheme() == u"about"_s || url.scheme() == u"data"_s)
        return ViewerNavigation::OfferFrameWindow;
    return userInitiated && isWebAddress(url) ? ViewerNavigation::OpenInBrowser
                                              : ViewerNavigation::Refuse;
}

bool grantsViewerFeature(const QUrl &securityOrigin, ViewerFeature feature, bool cameraAllowed,
                         bool microphoneAllowed)
{
    if (!isViewerOrigin(securityOrigin))
        return false;
    switch (feature) {
    case ViewerFeature::Camera:
        return cameraAllowed;
    case ViewerFeature::Microphone:
        return microphoneAllowed;
    case ViewerFeature::CameraAndMicrophone:
        return cameraAllowed && microphoneAllowed;
    case ViewerFeature::Other:
        return false;
    }
    return false;
}

} // namespace sarn
