// Fetches the gallery cards' preview videos, whole, for their playback: only http(s) addresses
// (anything else a record names is "no video"), each read up to the preview video's limit while
// it arrives (16 MiB, desktopreplylimits.h). The last few videos fetched are kept in memory, so a
// card that plays again does not fetch again; requests for one address while one runs join it.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

class SarnPreviewVideoLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 cacheBytes = 64 * 1024 * 1024;

    // network: the manager requests go through; the loader makes its own when none is given.
    explicit SarnPreviewVideoLoader(QNetworkAccessManager *network = nullptr,
                                    QObject *parent = nullptr);
    ~SarnPreviewVideoLoader() override;

    // The process's loader, on the GUI thread.
    static SarnPreviewVideoLoader &shared();

    // finished follows, on a later turn when the video is at hand.
    void load(const QUrl &url);

Q_SIGNALS:
    // bytes: empty when the video could not be fetched.
    void finished(const QUrl &url, const QByteArray &bytes);

private:
    void fetched(const QUrl &url, const QByteArray &bytes);

    QNetworkAccessManager *m_network;
    QSet<QUrl> m_pending;
    // Costs in KiB.
    QCache<QUrl, QByteArray> m_recent{int(cacheBytes / 1024)};
};
