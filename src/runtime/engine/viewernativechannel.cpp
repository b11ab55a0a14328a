#include "viewernativechannel.h"

#include "enginelog.h"
#include "nativemessage.h"

#include <QFile>
#include <QQmlWebChannel>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::Literals::StringLiterals;

namespace {

// The name the page's web channel knows the endpoint by.
const QString endpointName = u"sarnNative"_s;

// The one object the page sees: a single method, no properties of interest, no signals.
class NativeChannelEndpoint : public QObject
{
    Q_OBJECT

public:
    explicit NativeChannelEndpoint(ViewerNativeChannel *channel)
        : QObject(channel)
        , m_channel(channel)
    {}

    Q_INVOKABLE void post(const QString &jsonText) { m_channel->receive(jsonText); }

private:
    ViewerNativeChannel *m_channel;
};

// Defines the handler before any of the page's scripts runs. Messages posted before the channel
// has connected wait in a short queue. The web channel's client stays inside this function, so
// the page gets no QWebChannel name of its own.
const char16_t shimTemplate[] = uR"JS((function () {
    'use strict';
    if (window.webkit) return;
    %1
    var limit = %2;
    var waiting = [];
    var endpoint = null;
    function postMessage(body) {
        var text = JSON.stringify(body);
        if (typeof text !== 'string' || text.length > limit) return;
        if (endpoint) endpoint.%3(text);
        else if (waiting.length < 512) waiting.push(text);
    }
    var transport = window.qt && window.qt.webChannelTransport;
    if (transport) {
        new QWebChannel(transport, function (channel) {
            endpoint = channel.objects.%4;
            waiting.splice(0).forEach(function (text) { endpoint.%3(text); });
        });
    }
    // The application draws the overlay panels and menus natively; the runtime only asks.
    window.__sarnUseNativeOverlayPanels = true;
    var sarnLog = Object.freeze({ postMessage: postMessage });
    Object.defineProperty(window, 'webkit', {
        value: Object.freeze({ messageHandlers: Object.freeze({ sarnLog: sarnLog }) }),
        configurable: false, enumerable: false, writable: false,
    });
})();
)JS";

} // namespace

ViewerNativeChannel::ViewerNativeChannel(QObject *parent)
    : QObject(parent)
    , m_webChannel(new QQmlWebChannel(this))
{
    m_webChannel->registerObject(endpointName, new NativeChannelEndpoint(this));
}

QWebEngineScript ViewerNativeChannel::pageScript()
{
    QFile client(u":/qtwebchannel/qwebchannel.js"_s);
    if (!client.open(QIODevice::ReadOnly)) {
        qCWarning(lcEngineRender) << "the web channel client script is missing";
        return {};
    }
    QWebEngineScript script;
    script.setName(u"sarn-native-channel"_s);
    script.setSourceCode(pageScriptSource(QString::fromUtf8(client.readAll())));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QString ViewerNativeChannel::pageScriptSource(const QString &webChannelClientScript)
{
    return QString::fromUtf16(shimTemplate)
        .arg(webChannelClientScript, QString::number(sarn::largeNativeMessageCharacters), u"post"_s,
             endpointName);
}

void ViewerNativeChannel::receive(const QString &jsonText)
{
    // Over every limit: dropped before it could wait anywhere.
    if (jsonText.size() > sarn::largeNativeMessageCharacters) {
        deliver(std::nullopt, jsonText.size());
        return;
    }
    if (!m_reading && jsonText.size() <= largeTextCharacters) {
        deliver(sarn::readNativeMessage(jsonText), jsonText.size());
        return;
    }
    m_waiting.push_back(jsonText);
    readWaiting();
}

void ViewerNativeChannel::readWaiting()
{
    while (!m_reading && !m_waiting.empty()) {
        const QString text = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (text.size() <= largeTextCharacters) {
            deliver(sarn::readNativeMessage(text), text.size());
            continue;
        }
        auto *watcher = new QFutureWatcher<std::optional<QJsonObject>>(this);
        m_reading = watcher;
        const qsizetype length = text.size();
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, length] {
            watcher->deleteLater();
            m_reading = nullptr;
            deliver(watcher->result(), length);
            readWaiting();
        });
        watcher->setFuture(QtConcurrent::run([text] { return sarn::readNativeMessage(text); }));
    }
}

void ViewerNativeChannel::deliver(const std::optional<QJsonObject> &body, qsizetype textLength)
{
    if (!body) {
        qCWarning(lcEngineRender) << "dropped a page message of" << textLength
                                  << "characters: not an object, or over its size limit";
        return;
    }
    Q_EMIT messageReceived(*body, textLength);
}

#include "viewernativechannel.moc"
