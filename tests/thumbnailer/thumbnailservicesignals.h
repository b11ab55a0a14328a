// What the desktop's thumbnail service announces on a bus, kept per request: the pictures it
// made, the ones it could not make and why, and the end of each request.
#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

class ThumbnailServiceSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "org.freedesktop.thumbnails.Thumbnailer1";
    static constexpr const char *kPath = "/org/freedesktop/thumbnails/Thumbnailer1";

    // Listens before any request is queued, so that no announcement is missed.
    explicit ThumbnailServiceSignals(QDBusConnection bus)
    {
        const QString service = QString::fromLatin1(kService);
        const QString path = QString::fromLatin1(kPath);
        m_listening = bus.connect(service, path, service, QStringLiteral("Ready"), this,
                                  SLOT(onReady(uint, QStringList))) &&
                      bus.connect(service, path, service, QStringLiteral("Error"), this,
                                  SLOT(onError(uint, QStringList, int, QString))) &&
                      bus.connect(service, path, service, QStringLiteral("Finished"), this,
                                  SLOT(onFinished(uint)));
    }

    bool isListening() const { return m_listening; }

    QMap<uint, QStringList> ready;
    // "uri: message" for each picture that could not be made.
    QMap<uint, QStringList> errors;
    QSet<uint> finished;

private Q_SLOTS:
    void onReady(uint handle, const QStringList &uris) { ready[handle] += uris; }
    void onError(uint handle, const QStringList &uris, int, const QString &message)
    {
        for (const QString &uri : uris)
            errors[handle].append(uri + QStringLiteral(": ") + message);
    }
    void onFinished(uint handle) { finished.insert(handle); }

private:
    bool m_listening = false;
};
