// The native message channel of the viewer page. The top document (and only it) gets
// window.webkit.messageHandlers.sarnLog.postMessage(body), which hands the body to the
// application over a QWebChannel; each body that passes the checks of nativemessage.h arrives
// here as a JSON object. A large text (a tool's report of thousands of controls, a picture) is
// read on a worker, and the texts after it wait for it: bodies leave in the order they came.
#pragma once

#include <QFutureWatcher>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QWebEngineScript>

#include <deque>
#include <optional>

class QQmlWebChannel;

class ViewerNativeChannel : public QObject
{
    Q_OBJECT

public:
    explicit ViewerNativeChannel(QObject *parent = nullptr);

    // The channel to set as the view's web channel (main world). It publishes one object, whose
    // one method takes a message's JSON text.
    QQmlWebChannel *webChannel() const { return m_webChannel; }

    // The script to install in the view: at document creation, in the main world, top frame only.
    // Empty when the web channel's client script cannot be read.
    static QWebEngineScript pageScript();

    // What the page script runs: the web channel's client script and the handler shim.
    static QString pageScriptSource(const QString &webChannelClientScript);

    // Checks a message's JSON text and emits its body, or drops it with a log line.
    void receive(const QString &jsonText);
    // Whether a large text is being read, the texts after it waiting.
    bool isReading() const { return m_reading != nullptr; }

    // Texts longer than this are read on a worker.
    static constexpr qsizetype largeTextCharacters = 64 * 1024;

Q_SIGNALS:
    // A checked message: its body, and the length of the JSON text it came as.
    void messageReceived(const QJsonObject &body, qsizetype textLength);

private:
    void readWaiting();
    void deliver(const std::optional<QJsonObject> &body, qsizetype textLength);

    QQmlWebChannel *m_webChannel;
    QFutureWatcher<std::optional<QJsonObject>> *m_reading = nullptr;
    std::deque<QString> m_waiting;
};
