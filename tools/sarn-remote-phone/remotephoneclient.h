// The phone stand-in's connection: greets the host as a phone would, prints every message it
// receives, and sends what the developer types, one command a line.
#pragma once

#include "remotephonecommands.h"

#include <remote/remoteframereader.h>

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

struct SarnRemotePhoneOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = SarnRemoteConstants::port;
    QString clientID;
    QString name = QStringLiteral("sarn-remote-phone");
    bool printJson = false;
    bool exitAfterViewerState = false;
};

class SarnRemotePhoneClient : public QObject
{
public:
    static constexpr int connectTimeoutMs = 10000;

    explicit SarnRemotePhoneClient(SarnRemotePhoneOptions options, QObject *parent = nullptr);

    // Connects; the application's event loop ends with the tool's exit code.
    void start();

private:
    void connected();
    void readMessages();
    void show(const SarnRemoteMessage &message);
    void readCommands();
    void runCommand(QStringView line);
    void send(const SarnRemoteMessage &message);
    void socketFailed();
    void quit();
    void finish(int exitCode);
    void fail(const QString &message);

    SarnRemotePhoneOptions m_options;
    SarnRemotePhoneContext m_context;
    QTcpSocket m_socket;
    SarnRemoteFrameReader m_reader{SarnRemoteCodec::maximumPayloadLength};
    QSocketNotifier m_input;
    QByteArray m_typed;
    QTimer m_connectTimeout;
    QElapsedTimer m_clock;
    std::deque<qint64> m_pingsSentNs;
    bool m_isConnected = false;
    bool m_isQuitting = false;
    bool m_isFinished = false;
};
