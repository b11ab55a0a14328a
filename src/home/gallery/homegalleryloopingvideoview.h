// A gallery card's looping video layer: the item's preview video, fetched and decoded off the GUI
// thread at the layer's pixel size, muted (only the picture is read), looping, cropped to cover
// the layer and cut to its corner radius, so it lies over the cover. It loads again only when the
// (video, poster) pair changes, and tells `ready` once per load, after a frame holding its first
// picture was drawn and swapped. It pauses while its window is inactive or it is hidden, and
// stops at once when it goes. A video that cannot be fetched or decoded is "no video": nothing is
// shown and the cover beneath stays.
#pragma once

#include "loopingvideoplayback.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class HomeGalleryLoopingVideoView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // clang-format off
    // The record's cover video address; anything but http(s) is no video.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // The cover beneath shows until the first picture: the poster only takes part in the pair
    // whose change reloads.
    Q_PROPERTY(QString posterURL READ posterURL WRITE setPosterURL NOTIFY posterURLChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // clang-format on

public:
    enum class Status { Idle, Loading, Playing, NoVideo };
    Q_ENUM(Status)

    explicit HomeGalleryLoopingVideoView(QQuickItem *parent = nullptr);
    ~HomeGalleryLoopingVideoView() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString posterURL() const { return m_posterURL; }
    void setPosterURL(const QString &url);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    Status status() const { return m_status; }

Q_SIGNALS:
    void urlChanged();
    void posterURLChanged();
    void cornerRadiusChanged();
    void statusChanged();
    void ready();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void releaseResources() override;

private:
    struct DrawState;
    void scheduleCheck();
    void check();
    void load();
    void fetched(const QUrl &url, const QByteArray &bytes);
    void play();
    void showPicture(const QImage &picture);
    void noVideo();
    void setStatus(Status status);
    void watchWindow(QQuickWindow *window);
    void updatePaused();
    void announceIfDrawn();
    QSize pixelSize() const;
    double pixelRadius() const;

    QString m_url;
    QString m_posterURL;
    double m_cornerRadius = 0;
    Status m_status = Status::Idle;
    bool m_checkPosted = false;
    // The pair loaded now; none before the first load.
    std::optional<std::pair<QString, QString>> m_loadedPair;
    QUrl m_requestURL;
    QByteArray m_bytes;
    // What the playback decodes at, so a new size or radius starts it again quietly.
    QSize m_playedSize;
    double m_playedRadius = -1;
    int m_load = 0;
    bool m_readySent = false;
    QImage m_picture;
    int m_pictureLoad = 0;
    bool m_pictureChanged = false;
    std::shared_ptr<DrawState> m_drawn;
    QPointer<QQuickWindow> m_watched;
    QMetaObject::Connection m_swapWatch;
    QList<QMetaObject::Connection> m_windowWatch;
    SarnLoopingVideoPlayback m_playback;
};
