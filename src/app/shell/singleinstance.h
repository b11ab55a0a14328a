// Hands the files of a second launch to the viewer that is already running, as the desktop would
// hand them to a running application. The running viewer listens on a local socket private to
// the user; a second launch connects, sends its URLs (none asks to reopen) and exits once they
// were taken.
//
// Peers are untrusted. One message per connection: a 4-byte big-endian length, then that many
// bytes of UTF-8 JSON {"urls": [text, ...]}. A peer of another user, a length above 64 KiB, more
// than 256 entries, an entry that is no text, anything but that object, or a message not complete
// within 5 s drops the connection. Of the entries only absolute URLs are kept. A taken message is
// answered with one byte before the connection closes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

class EditorClock;
class QLocalServer;
class QLocalSocket;

class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximumMessageBytes = 64 * 1024;
    static constexpr qsizetype maximumURLCount = 256;
    static constexpr std::chrono::milliseconds messageTimeout{5000};

    // The channel of this user's viewer.
    explicit SingleInstanceChannel(QObject *parent = nullptr);
    // A channel on another local socket name or path, timed by `clock`.
    SingleInstanceChannel(const QString &serverName, EditorClock &clock, QObject *parent = nullptr);

    // The socket in the user's private runtime folder, named from the application id and the
    // user id.
    static QString defaultServerName();
    QString serverName() const { return m_serverName; }

    // Starts serving; false when another instance already serves the name. A socket left behind
    // by a run that ended without closing it is replaced.
    bool listen();
    bool isListening() const;

    // Sends the URLs (an empty list asks to reopen) to the running instance; true once it took
    // them. False when nobody listens, the instance dropped them, or they exceed the limits.
    // Runs a local event loop until the answer arrives or the time is up.
    bool forwardToRunningInstance(const QList<QUrl> &urls);

Q_SIGNALS:
    void urlsReceived(const QList<QUrl> &urls);
    void reopenRequested();

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    QString m_serverName;
    EditorClock &m_clock;
    QLocalServer *m_server;
};
