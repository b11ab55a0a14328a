// Fetches the gallery cards' preview videos, whole, for their playback, by the service media's
// roads (service/servicemedia.h: anything they refuse is "no video"), each read up to the
// preview video's limit while
// it arrives (16 MiB, desktopreplylimits.h). The last few videos fetched are kept in memory, so a
// card that plays again does not fetch again; requests for one address while one runs join it.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class SarnServiceMedia;

class SarnPreviewVideoLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 cacheBytes = 64 * 1024 * 1024;

    // media: the roads requests go; the process's unless given.
    explicit SarnPreviewVideoLoader(SarnServiceMedia *media = nullptr, QObject *parent = nullptr);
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

    SarnServiceMedia &m_media;
    QSet<QUrl> m_pending;
    // Costs in KiB.
    QCache<QUrl, QByteArray> m_recent{int(cacheBytes / 1024)};
};
