#include "navigationpolicy.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

bool isWebAddress(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https";
}

} // namespace

const QString &viewerUrlScheme()
{
    static const QString scheme = u"sarn-viewer"_s;
    return scheme;
}

NavigationDecision decideNavigation(const NavigationRequest &request)
{
    const QUrl &url = request.url;
    if (url.isEmpty())
        return NavigationDecision::Allow;
    const QString scheme = url.scheme();
    if (scheme == viewerUrlScheme())
        return NavigationDecision::Allow;
    if (request.isMainFrame) {
        if (url == QUrl(u"about:blank"_s))
            return NavigationDecision::Allow;
        if (isWebAddress(scheme) && request.isLinkClick)
            return NavigationDecision::OpenExternally;
        return NavigationDecision::Cancel;
    }
    static const QStringList frameSchemes{u"about"_s, u"blob"_s, u"data"_s, u"http"_s, u"https"_s};
    return frameSchemes.contains(scheme) ? NavigationDecision::Allow : NavigationDecision::Cancel;
}

NewWindowDecision decideNewWindow(const QUrl &url, bool userInitiated, bool opensFrameInNewWindow)
{
    const QString scheme = url.scheme().toLower();
    const bool opensFrame = url.isEmpty() || scheme == u"about" || scheme == u"data";
    if (opensFrame)
        return opensFrameInNewWindow ? NewWindowDecision::OpenFrameInNewWindow
                                     : NewWindowDecision::Ignore;
    if (isWebAddress(scheme) && userInitiated)
        return NewWindowDecision::OpenExternally;
    return NewWindowDecision::Ignore;
}

bool grantsMediaCapture(const QUrl &securityOrigin, MediaCaptureKind kind, bool cameraAllowed)
{
    return cameraAllowed && kind == MediaCaptureKind::Video &&
           securityOrigin.scheme() == viewerUrlScheme();
}

} // namespace sarn
