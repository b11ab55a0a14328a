#include "rendererwebengine.h"

#include "enginelog.h"
#include "pagecontainment.h"
#include "processmemory.h"
#include "viewernativechannel.h"
#include "viewerrequestinterceptor.h"
#include "viewerschemehandler.h"
#include "viewerurlscheme.h"
#include "viewerwebpolicy.h"
#include "webengineenvironment.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The engine reports an expression that throws, or does not even parse, as an empty result;
// the guard turns the outcome into {ok, value} or {ok, error}. The line breaks keep a trailing
// comment in the expression from swallowing the guard.
QString guardedScript(const QString &expression)
{
    return u"(function(){try{var __sarnValue=(\n"_s + expression +
           u"\n);return {ok:true,value:(__sarnValue===undefined?null:__sarnValue)};}"
           "catch(__sarnError){return {ok:false,error:String((__sarnError&&__sarnError.message)"
           "?__sarnError.message:__sarnError)};}})()"_s;
}

RendererWebEngine::ScriptResult readGuardedAnswer(const QVariant &answer)
{
    const QVariantMap envelope = answer.toMap();
    const QVariant ok = envelope.value(u"ok"_s);
    if (answer.typeId() != QMetaType::QVariantMap || ok.typeId() != QMetaType::Bool)
        return {{}, u"The script did not run: it did not parse, or the page went away."_s};
    if (ok.toBool())
        return {envelope.value(u"value"_s), std::nullopt};
    const QString error = envelope.value(u"error"_s).toString();
    return {{}, error.isEmpty() ? u"The script failed."_s : error};
}

sarn::ViewerFeature viewerFeatureOf(RendererWebEngine::Feature feature)
{
    switch (feature) {
    case RendererWebEngine::Feature::Microphone:
        return sarn::ViewerFeature::Microphone;
    case RendererWebEngine::Feature::Camera:
        return sarn::ViewerFeature::Camera;
    case RendererWebEngine::Feature::CameraAndMicrophone:
        return sarn::ViewerFeature::CameraAndMicrophone;
    case RendererWebEngine::Feature::Other:
        break;
    }
    return sarn::ViewerFeature::Other;
}

} // namespace

RendererWebEngine::RendererWebEngine(QObject *parent)
    : QObject(parent)
    , m_profile(new QQuickWebEngineProfile(this))
    , m_schemeHandler(new ViewerSchemeHandler(this))
    , m_requestInterceptor(new ViewerRequestInterceptor(this))
    , m_channel(new ViewerNativeChannel(this))
{
    // The engine has read its flags as the profile was made (a profile needs the engine).
    sarn::restoreStartingChromiumFlags();
    // Nothing of a tool outlives its view, and it reaches no more than a web page does.
    sarn::containProfile(*m_profile, *m_requestInterceptor);
    m_profile->installUrlSchemeHandler(sarn::viewerSchemeName(), m_schemeHandler);

    connect(m_channel, &ViewerNativeChannel::messageReceived, this,
            &RendererWebEngine::forwardMessage);
}

// The view's own scripts (pagecontainment.h): the native channel and the peer connection guard.
void RendererWebEngine::installPageScripts()
{
    if (!sarn::installViewScripts(
            *m_view, {ViewerNativeChannel::pageScript(), sarn::peerConnectionGuardScript()}))
        qCWarning(lcEngineRender) << "the page scripts could not be installed";
}

RendererWebEngine::~RendererWebEngine()
{
    // Completions never run once their host is gone.
    m_pendingScripts.clear();
}

int RendererWebEngine::refusedRequestCount() const
{
    return m_requestInterceptor->refusedCount();
}

void RendererWebEngine::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    m_callbackFactory = QJSValue();
    if (m_view)
        installPageScripts();
    Q_EMIT viewChanged();
}

QQmlWebChannel *RendererWebEngine::webChannel() const
{
    return m_channel->webChannel();
}

void RendererWebEngine::setCameraAllowed(bool allowed)
{
    if (m_cameraAllowed == allowed)
        return;
    m_cameraAllowed = allowed;
    Q_EMIT cameraAllowedChanged();
}

void RendererWebEngine::setMicrophoneAllowed(bool allowed)
{
    if (m_microphoneAllowed == allowed)
        return;
    m_microphoneAllowed = allowed;
    Q_EMIT microphoneAllowedChanged();
}

QUrl RendererWebEngine::offerDocument(const QByteArray &base64)
{
    return m_schemeHandler->offerDocument(base64);
}

QUrl RendererWebEngine::offerDocumentBytes(const QByteArray &bytes)
{
    return m_schemeHandler->offerDocumentBytes(bytes);
}

void RendererWebEngine::loadPage(const QByteArray &html, const QString &resourceFolder)
{
    m_schemeHandler->setPage(html);
    m_schemeHandler->setResourceFolder(resourceFolder);
    // A new page reads no document offered to the old one.
    m_schemeHandler->withdrawDocument();
    if (m_view) {
        m_pageRequested = true;
        m_view->setProperty("url", sarn::viewerPageUrl());
    }
}

void RendererWebEngine::evaluate(const QString &expression, ScriptCompletion completion)
{
    QJSEngine *js = m_view ? qjsEngine(m_view) : nullptr;
    if (!js) {
        if (completion) {
            QMetaObject::invokeMethod(
                this,
                [completion] {
                    completion({{}, u"There is no web view."_s});
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const QString script = guardedScript(expression);
    if (!completion) {
        QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
        return;
    }
    if (m_callbackFactory.isUndefined()) {
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
        m_callbackFactory = js->evaluate(u"(function (engine) { return function (token) {"
                                         " return function (answer) {"
                                         " engine.finishScript(token, answer); }; }; })"_s)
                                .call({js->newQObject(this)});
    }
    const double token = ++m_nextToken;
    m_pendingScripts.emplace(token, std::move(completion));
    QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script),
                              Q_ARG(QJSValue, m_callbackFactory.call({QJSValue(token)})));
}

void RendererWebEngine::stop()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "stop");
}

qint64 RendererWebEngine::renderProcessPid() const
{
    return sarn::renderProcessOf(m_view);
}

bool RendererWebEngine::endRenderProcess()
{
    const qint64 pid = renderProcessPid();
    if (pid == 0)
        return false;
    qCWarning(lcEngineRender) << "ending the page's process" << pid;
    return sarn::endRenderProcessOf(m_view);
}

std::optional<qint64> RendererWebEngine::renderProcessResidentBytes() const
{
    const qint64 pid = renderProcessPid();
    return pid == 0 ? std::nullopt : sarn::residentBytesOfProcess(pid);
}

std::optional<std::chrono::nanoseconds> RendererWebEngine::renderProcessMainThreadRunTime() const
{
    const qint64 pid = renderProcessPid();
    return pid == 0 ? std::nullopt : sarn::mainThreadRunTimeOfProcess(pid);
}

QUrl RendererWebEngine::currentUrl() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

void RendererWebEngine::handleNavigation(QWebEngineNavigationRequest *request)
{
    const QUrl url = request->url();
    const bool linkClick =
        request->navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation;
    switch (sarn::decideViewerNavigation(url, request->isMainFrame(), linkClick)) {
    case sarn::ViewerNavigation::Allow:
        request->accept();
        return;
    case sarn::ViewerNavigation::OpenInBrowser:
        m_openExternally->openExternally(url);
        break;
    case sarn::ViewerNavigation::Refuse:
    case sarn::ViewerNavigation::OfferFrameWindow:
        qCInfo(lcEngineRender).noquote()
            << "refused navigation" << (request->isMainFrame() ? "of the page to" : "of a frame to")
            << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        break;
    }
    request->reject();
}

void RendererWebEngine::handleNewWindow(QWebEngineNewWindowRequest *request)
{
    // Not opening the request in a view refuses it: no window is ever made.
    const QUrl url = request->requestedUrl();
    switch (sarn::decideViewerNewWindow(url, request->isUserInitiated())) {
    case sarn::ViewerNavigation::OpenInBrowser:
        m_openExternally->openExternally(url);
        return;
    case sarn::ViewerNavigation::OfferFrameWindow:
        Q_EMIT frameWindowOffered();
        return;
    case sarn::ViewerNavigation::Allow:
    case sarn::ViewerNavigation::Refuse:
        break;
    }
    qCInfo(lcEngineRender).noquote()
        << "refused a new window for" << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

bool RendererWebEngine::decideFeature(const QUrl &securityOrigin, Feature feature)
{
    const bool granted = sarn::grantsViewerFeature(securityOrigin, viewerFeatureOf(feature),
                                                   m_cameraAllowed, m_microphoneAllowed);
    qCInfo(lcEngineRender).noquote()
        << (granted ? "granted" : "denied") << feature << "to" << securityOrigin.toString();
    Q_EMIT featureDecided(securityOrigin, feature, granted);
    return granted;
}

void RendererWebEngine::logConsoleMessage(int level, const QString &message, int lineNumber,
                                          const QString &sourceId)
{
    static const char *const levels[] = {"info", "warning", "error"};
    qCDebug(lcEngineRender).noquote() << "console" << levels[qBound(0, level, 2)]
                                      << sourceId + u':' + QString::number(lineNumber) << message;
    Q_EMIT consoleMessage(level, message, lineNumber, sourceId);
}

void RendererWebEngine::handleRenderProcessEnded(int status, int exitCode)
{
    qCWarning(lcEngineRender) << "the page's process ended, status" << status << "exit code"
                              << exitCode;
    finishAllScripts(u"The page's process ended."_s);
    Q_EMIT renderProcessEnded();
}

void RendererWebEngine::handleLoadingChanged(int status, const QString &errorString)
{
    switch (static_cast<QWebEngineLoadingInfo::LoadStatus>(status)) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Scripts sent before a page this object asked for began belong to the old page, whose
        // answers may never come. A navigation the page starts itself is refused (it begins too,
        // but the page stays), so it ends nothing.
        if (std::exchange(m_pageRequested, false))
            finishAllScripts(u"The page went away."_s);
        Q_EMIT loadStarted();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        Q_EMIT loadFinished();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        Q_EMIT loadFailed(u"The load was stopped."_s);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        Q_EMIT loadFailed(errorString);
        return;
    }
}

void RendererWebEngine::finishScript(double token, const QJSValue &answer)
{
    const auto pending = m_pendingScripts.find(token);
    if (pending == m_pendingScripts.end())
        return;
    const ScriptCompletion completion = std::move(pending->second);
    m_pendingScripts.erase(pending);
    completion(readGuardedAnswer(answer.toVariant()));
}

void RendererWebEngine::forwardMessage(const QJsonObject &body, qsizetype textLength)
{
    // The channel only hears the top frame; the top frame must be showing the viewer page.
    if (!sarn::isViewerPage(currentUrl())) {
        qCWarning(lcEngineRender) << "dropped a page message while the view shows another page";
        return;
    }
    Q_EMIT messageReceived(body, textLength);
}

void RendererWebEngine::finishAllScripts(const QString &error)
{
    std::map<double, ScriptCompletion> pending;
    pending.swap(m_pendingScripts);
    for (const auto &[token, completion] : pending)
        completion({{}, error});
}
