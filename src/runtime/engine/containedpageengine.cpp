#include "containedpageengine.h"

#include "enginelog.h"
#include "pagecontainment.h"
#include "viewerrequestinterceptor.h"
#include "viewerwebpolicy.h"
#include "webengineenvironment.h"

ContainedPageEngine::ContainedPageEngine(QObject *parent)
    : QObject(parent)
    , m_profile(new QQuickWebEngineProfile(this))
    , m_requestInterceptor(new ViewerRequestInterceptor(this))
{
    // The engine has read its flags as the profile was made (a profile needs the engine).
    sarn::restoreStartingChromiumFlags();
    sarn::containProfile(*m_profile, *m_requestInterceptor);
}

ContainedPageEngine::~ContainedPageEngine() = default;

void ContainedPageEngine::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    if (m_view && !sarn::installViewScripts(*m_view, {sarn::peerConnectionGuardScript()}))
        qCWarning(lcEngineRender) << "the contained page's scripts could not be installed";
    Q_EMIT viewChanged();
}

int ContainedPageEngine::refusedRequestCount() const
{
    return m_requestInterceptor->refusedCount();
}

bool ContainedPageEngine::allows(const QUrl &address) const
{
    return sarn::decideContainedPageNavigation(address, true, address) ==
           sarn::ViewerNavigation::Allow;
}

void ContainedPageEngine::handleNavigation(QWebEngineNavigationRequest *request,
                                           const QUrl &address)
{
    if (sarn::decideContainedPageNavigation(request->url(), request->isMainFrame(), address) ==
        sarn::ViewerNavigation::Allow) {
        request->accept();
        return;
    }
    ++m_refusedNavigations;
    request->reject();
}

void ContainedPageEngine::handleNewWindow(QWebEngineNewWindowRequest *request)
{
    // No window, and nothing in this one either.
    Q_UNUSED(request)
    ++m_refusedNavigations;
}
