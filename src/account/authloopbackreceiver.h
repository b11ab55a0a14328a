// Where the desktop's browser comes back to after a sign-in with a provider: an HTTP listener on
// 127.0.0.1 at a free port, for one sign-in. It takes only a GET of its callback path carrying
// the random state of this sign-in, reports the service's nonce from it once and stops
// listening; anything else gets a refusal and the listener keeps waiting. A request has 8 KiB
// and 10 s to arrive whole. Nothing it receives is logged.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class AuthLoopbackReceiver : public QObject
{
    Q_OBJECT

public:
    explicit AuthLoopbackReceiver(QObject *parent = nullptr);
    ~AuthLoopbackReceiver() override;

    // False when no port could be had.
    bool listen();
    // http://127.0.0.1:<port>/callback?state=<state>
    QUrl redirectURL() const;
    // Listens no more; an answer on its way is not reported.
    void stop();

Q_SIGNALS:
    // The browser came back with the service's nonce; sent once.
    void received(const QString &nonce);

private:
    struct Connection
    {
        QByteArray head;
        bool answered = false;
    };

    void accept();
    void read(QTcpSocket *socket, Connection &connection);
    // The nonce of a request that is this sign-in's callback; empty otherwise.
    QString nonceOf(const QByteArray &head) const;

    QTcpServer m_server;
    QString m_state;
    bool m_done = false;
};
