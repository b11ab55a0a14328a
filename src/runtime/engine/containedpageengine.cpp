#include "containedpageengine.h"

#include "containedpagewatch.h"
#include "enginelog.h"
#include "pagecontainment.h"
#include "viewerrequestinterceptor.h"
#include "viewerwebpolicy.h"
#include "webengineenvironment.h"

#include <QJSEngine>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

ContainedPageEngine::ContainedPageEngine(QObject *parent)
    : QObject(parent)
    , m_profile(new QQuickWebEngineProfile)
    , m_requestInterceptor(new ViewerRequestInterceptor(m_profile))
    , m_watch(new ContainedPageWatch(this))
{
    QJSEngine::setObjectOwnership(m_profile, QJSEngine::CppOwnership);
    connect(m_watch, &ContainedPageWatch::ended, this, &ContainedPageEngine::ended);
    // The engine has read its flags as the profile was made (a profile needs the engine).
    sarn::restoreStartingChromiumFlags();
    sarn::containProfile(*m_profile, *m_requestInterceptor);
}

ContainedPageEngine::~ContainedPageEngine()
{
    // This object goes with its view, but may go before the view itself: a profile that went
    // now would end the view's page under it, and an answer the page still owed the view would
    // be handed to what is left of it. So the profile (and the interceptor it calls) goes once
    // the view has.
    m_profile->deleteLater();
}

void ContainedPageEngine::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    // Should the event loop end before the profile's turn comes, the engine takes it down
    // after its windows.
    if (QQmlEngine *engine = m_view ? qmlEngine(m_view) : nullptr)
        m_profile->setParent(engine);
    if (m_view && !sarn::installViewScripts(*m_view, {sarn::peerConnectionGuardScript()}))
        qCWarning(lcEngineRender) << "the contained page's scripts could not be installed";
    m_watch->watch(m_view);
    Q_EMIT viewChanged();
}

QString ContainedPageEngine::endedNotice() const
{
    return m_watch->notice();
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
                                           const QUrl &address, bool video)
{
    // Our own video page arrives as data; a page's script cannot move the top frame to data.
    const bool ownVideoPage = video && request->isMainFrame() &&
                              request->url().scheme() == QLatin1String("data") && allows(address);
    if (ownVideoPage ||
        sarn::decideContainedPageNavigation(request->url(), request->isMainFrame(), address) ==
            sarn::ViewerNavigation::Allow) {
        request->accept();
        return;
    }
    ++m_refusedNavigations;
    request->reject();
}

QString ContainedPageEngine::videoPage(const QUrl &address) const
{
    if (!allows(address))
        return {};
    // The address goes in as an attribute: encoded, so no character of it ends the attribute.
    const QString source = QString::fromLatin1(address.toEncoded()).toHtmlEscaped();
    // The page says in its title whether it plays and how far: the view reads no answers from
    // script (an answer that comes after the view is gone would reach a dead engine).
    return u"<!doctype html><html><head><meta charset=\"utf-8\"><title>paused</title><style>"
           "html,body{margin:0;height:100%;background:black;overflow:hidden}video{width:100%;"
           "height:100%;object-fit:cover}</style></head><body><video muted loop playsinline "
           "preload=\"auto\" src=\""_s +
           source +
           u"\"></video><script>const v=document.querySelector('video');"
           "setInterval(()=>{document.title=v.paused?'paused':'playing '+v.currentTime.toFixed(2)},"
           "250);</script></body></html>"_s;
}

void ContainedPageEngine::handleNewWindow(QWebEngineNewWindowRequest *request)
{
    // No window, and nothing in this one either.
    Q_UNUSED(request)
    ++m_refusedNavigations;
}
