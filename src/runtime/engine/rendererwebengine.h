// Everything under one renderer web view (RendererWebView.qml): its own off-the-record profile,
// the private scheme serving the viewer page, the native message channel, the navigation, window
// and permission policy, and the page's console. For C++ it is the view's script host: show the
// viewer page, evaluate a script and hear how it ended, stop.
#pragma once

#include "externallinkopener.h"

#include <QByteArray>
#include <QJSValue>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlWebChannel>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class ViewerNativeChannel;
class ViewerRequestInterceptor;
class ViewerSchemeHandler;

class RendererWebEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    Q_PROPERTY(QQmlWebChannel *webChannel READ webChannel CONSTANT)
    Q_PROPERTY(
        bool cameraAllowed READ cameraAllowed WRITE setCameraAllowed NOTIFY cameraAllowedChanged)
    Q_PROPERTY(bool microphoneAllowed READ microphoneAllowed WRITE setMicrophoneAllowed NOTIFY
                   microphoneAllowedChanged)

public:
    // The permission requests the view passes on; everything not listed is Other.
    enum class Feature { Microphone, Camera, CameraAndMicrophone, Other };
    Q_ENUM(Feature)

    // How an evaluation ended: the expression's value as Qt values (objects as QVariantMap,
    // arrays as QVariantList, null and undefined as an invalid QVariant), or the exception's
    // message.
    struct ScriptResult
    {
        QVariant value;
        std::optional<QString> error;
    };
    using ScriptCompletion = std::function<void(const ScriptResult &)>;

    explicit RendererWebEngine(QObject *parent = nullptr);
    ~RendererWebEngine() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QQuickWebEngineProfile *profile() const { return m_profile; }
    // Requests of the view's pages refused for reaching this computer or the local network.
    int refusedRequestCount() const;
    QQmlWebChannel *webChannel() const;

    // The user's camera switch (and microphone switch): only while on does the viewer page get
    // the device.
    bool cameraAllowed() const { return m_cameraAllowed; }
    void setCameraAllowed(bool allowed);
    bool microphoneAllowed() const { return m_microphoneAllowed; }
    void setMicrophoneAllowed(bool allowed);

    // ---- script host ----

    // Shows html (UTF-8) as the viewer page, with the plain files of resourceFolder beside it
    // (none when empty).
    void loadPage(const QByteArray &html, const QString &resourceFolder);
    // Evaluates one JavaScript expression in the top document's main world (wrap statements in a
    // function call). The completion runs once, later, on the GUI thread, with the value or the
    // error: the exception's message, or a fixed text when the expression did not parse or the
    // page went away. It never runs after this object is gone.
    void evaluate(const QString &expression, ScriptCompletion completion = {});
    // Offers a document, as base64, to the viewer page at an address of its own that serves the
    // decoded bytes once and only to that page; a newer offer or a new page withdraws it.
    QUrl offerDocument(const QByteArray &base64);
    // The same for a document given as the bytes the address serves.
    QUrl offerDocumentBytes(const QByteArray &bytes);
    void stop();
    // Kills the page's renderer process (a page caught in an endless loop answers nothing, not
    // even a stop, and one that holds too much memory must give it back); whether there was one.
    // renderProcessEnded follows, as for any other end.
    bool endRenderProcess();
    // The resident memory of the page's renderer process, in bytes; none without one.
    std::optional<qint64> renderProcessResidentBytes() const;
    // How long the page's process's main thread has run on a processor.
    std::optional<std::chrono::nanoseconds> renderProcessMainThreadRunTime() const;
    // The top frame's address.
    QUrl currentUrl() const;

    // Where web addresses go instead of the view (the system browser unless replaced); the
    // opener outlives the engine.
    void setExternalOpener(ExternalLinkOpener &opener) { m_openExternally = &opener; }

    // ---- called by RendererWebView.qml ----

    Q_INVOKABLE void handleNavigation(QWebEngineNavigationRequest *request);
    Q_INVOKABLE void handleNewWindow(QWebEngineNewWindowRequest *request);
    Q_INVOKABLE bool decideFeature(const QUrl &securityOrigin, RendererWebEngine::Feature feature);
    Q_INVOKABLE void logConsoleMessage(int level, const QString &message, int lineNumber,
                                       const QString &sourceId);
    Q_INVOKABLE void handleRenderProcessEnded(int status, int exitCode);
    // status is a QWebEngineLoadingInfo::LoadStatus.
    Q_INVOKABLE void handleLoadingChanged(int status, const QString &errorString);
    Q_INVOKABLE void finishScript(double token, const QJSValue &answer);

Q_SIGNALS:
    // A message the viewer page posted to its native handler, after the checks, with the length
    // of the JSON text it came as.
    void messageReceived(const QJsonObject &body, qsizetype textLength);
    // A console message of any frame (level 0 info, 1 warning, 2 error).
    void consoleMessage(int level, const QString &message, int lineNumber, const QString &sourceId);
    void featureDecided(const QUrl &securityOrigin, RendererWebEngine::Feature feature,
                        bool granted);
    // The top frame's loads: started, finished, failed (or stopped) with the engine's reason.
    void loadStarted();
    void loadFinished();
    void loadFailed(const QString &error);
    // The page's process ended; every pending evaluation has been answered with an error.
    void renderProcessEnded();
    // A frame asked for a window with no address of its own (refused); the owner may show the
    // frame itself.
    void frameWindowOffered();
    void viewChanged();
    void cameraAllowedChanged();
    void microphoneAllowedChanged();

private:
    // The page's renderer process; 0 without one.
    qint64 renderProcessPid() const;
    void installPageScripts();
    void forwardMessage(const QJsonObject &body, qsizetype textLength);
    void finishAllScripts(const QString &error);

    QPointer<QQuickItem> m_view;
    QQuickWebEngineProfile *m_profile;
    ViewerSchemeHandler *m_schemeHandler;
    ViewerRequestInterceptor *m_requestInterceptor;
    ViewerNativeChannel *m_channel;
    bool m_cameraAllowed = false;
    bool m_microphoneAllowed = false;
    ExternalLinkOpener *m_openExternally = &ExternalLinkOpener::system();
    QJSValue m_callbackFactory;
    double m_nextToken = 0;
    bool m_pageRequested = false;
    std::map<double, ScriptCompletion> m_pendingScripts;
};
