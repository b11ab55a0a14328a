#include "homegalleryloopingvideoview.h"

#include "galleryrecords.h"
#include "previewvideoloader.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <atomic>
#include <cmath>

namespace {

// A picture's node, which owns the texture it shows: each new picture replaces it.
class PreviewPictureNode : public QSGSimpleTextureNode
{
public:
    void show(QSGTexture *texture)
    {
        setTexture(texture);
        m_texture.reset(texture);
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

// Written while the scene graph syncs (the GUI thread waits then) and when a frame was swapped,
// on the render thread: which load's picture the scene holds, and which one a swapped frame
// showed.
struct HomeGalleryLoopingVideoView::DrawState
{
    std::atomic<int> synced{0};
    std::atomic<int> drawn{0};
};

HomeGalleryLoopingVideoView::HomeGalleryLoopingVideoView(QQuickItem *parent)
    : QQuickItem(parent)
    , m_drawn(std::make_shared<DrawState>())
{
    setFlag(ItemHasContents, true);
    connect(&SarnPreviewVideoLoader::shared(), &SarnPreviewVideoLoader::finished, this,
            &HomeGalleryLoopingVideoView::fetched);
    connect(&m_playback, &SarnLoopingVideoPlayback::pictureReady, this,
            &HomeGalleryLoopingVideoView::showPicture);
    connect(&m_playback, &SarnLoopingVideoPlayback::failed, this,
            &HomeGalleryLoopingVideoView::noVideo);
}

HomeGalleryLoopingVideoView::~HomeGalleryLoopingVideoView()
{
    watchWindow(nullptr);
    m_playback.stop();
}

void HomeGalleryLoopingVideoView::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    scheduleCheck();
}

void HomeGalleryLoopingVideoView::setPosterURL(const QString &url)
{
    if (m_posterURL == url)
        return;
    m_posterURL = url;
    Q_EMIT posterURLChanged();
    scheduleCheck();
}

void HomeGalleryLoopingVideoView::setCornerRadius(double radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    scheduleCheck();
}

void HomeGalleryLoopingVideoView::componentComplete()
{
    QQuickItem::componentComplete();
    scheduleCheck();
}

void HomeGalleryLoopingVideoView::geometryChange(const QRectF &newGeometry,
                                                 const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        scheduleCheck();
        update();
    }
}

void HomeGalleryLoopingVideoView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watchWindow(value.window);
        scheduleCheck();
    } else if (change == ItemVisibleHasChanged) {
        updatePaused();
    } else if (change == ItemDevicePixelRatioHasChanged) {
        scheduleCheck();
    }
}

void HomeGalleryLoopingVideoView::watchWindow(QQuickWindow *window)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_windowWatch))
        disconnect(connection);
    m_windowWatch.clear();
    disconnect(m_swapWatch);
    m_watched = window;
    if (!window)
        return;
    // On the render thread, right after the swap: the state, not this item, is reached there,
    // so a swap while the item goes touches nothing freed.
    m_swapWatch = connect(
        window, &QQuickWindow::frameSwapped, window,
        [drawn = m_drawn] { drawn->drawn.store(drawn->synced.load()); }, Qt::DirectConnection);
    m_windowWatch.append(connect(window, &QQuickWindow::frameSwapped, this,
                                 &HomeGalleryLoopingVideoView::announceIfDrawn,
                                 Qt::QueuedConnection));
    m_windowWatch.append(
        connect(window, &QWindow::activeChanged, this, &HomeGalleryLoopingVideoView::updatePaused));
    updatePaused();
}

void HomeGalleryLoopingVideoView::updatePaused()
{
    const QQuickWindow *shownIn = window();
    m_playback.setPaused(!shownIn || !shownIn->isActive() || !isVisible());
}

void HomeGalleryLoopingVideoView::scheduleCheck()
{
    // Changes made in one turn (a card given a new item: its video and its poster) are one
    // check, on the next turn.
    if (m_checkPosted)
        return;
    m_checkPosted = true;
    QMetaObject::invokeMethod(this, &HomeGalleryLoopingVideoView::check, Qt::QueuedConnection);
}

void HomeGalleryLoopingVideoView::check()
{
    m_checkPosted = false;
    if (!isComponentComplete())
        return;
    // An item made with its parent never hears of the window it was put in.
    if (m_watched != window())
        watchWindow(window());
    if (m_loadedPair != std::pair(m_url, m_posterURL)) {
        load();
        return;
    }
    // The same pair at another size or radius: the same video, decoded anew, without a new load.
    if (!m_bytes.isEmpty() && (m_playedSize != pixelSize() || m_playedRadius != pixelRadius()))
        play();
}

void HomeGalleryLoopingVideoView::load()
{
    m_loadedPair = std::pair(m_url, m_posterURL);
    ++m_load;
    m_readySent = false;
    m_playback.stop();
    m_bytes.clear();
    m_playedSize = {};
    m_picture = QImage();
    m_pictureChanged = true;
    update();
    const std::optional<QUrl> address = sarn::galleryWebAddress(m_url);
    if (!address) {
        m_requestURL.clear();
        setStatus(Status::NoVideo);
        return;
    }
    m_requestURL = *address;
    setStatus(Status::Loading);
    SarnPreviewVideoLoader::shared().load(*address);
}

void HomeGalleryLoopingVideoView::fetched(const QUrl &url, const QByteArray &bytes)
{
    if (m_status != Status::Loading || url != m_requestURL || !m_bytes.isEmpty())
        return;
    if (bytes.isEmpty()) {
        noVideo();
        return;
    }
    m_bytes = bytes;
    play();
}

void HomeGalleryLoopingVideoView::play()
{
    const QSize size = pixelSize();
    // Laid out later: the size's change checks again.
    if (size.isEmpty())
        return;
    m_playedSize = size;
    m_playedRadius = pixelRadius();
    m_playback.start(m_bytes, size, m_playedRadius);
    updatePaused();
}

void HomeGalleryLoopingVideoView::showPicture(const QImage &picture)
{
    m_picture = picture;
    m_pictureLoad = m_load;
    m_pictureChanged = true;
    setStatus(Status::Playing);
    update();
}

void HomeGalleryLoopingVideoView::noVideo()
{
    m_playback.stop();
    m_bytes.clear();
    m_picture = QImage();
    m_pictureChanged = true;
    update();
    setStatus(Status::NoVideo);
}

void HomeGalleryLoopingVideoView::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void HomeGalleryLoopingVideoView::announceIfDrawn()
{
    if (m_readySent || m_status != Status::Playing || m_drawn->drawn.load() != m_load)
        return;
    m_readySent = true;
    Q_EMIT ready();
}

QSize HomeGalleryLoopingVideoView::pixelSize() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

double HomeGalleryLoopingVideoView::pixelRadius() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return std::max(0.0, m_cornerRadius * ratio);
}

QSGNode *HomeGalleryLoopingVideoView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    auto *picture = static_cast<PreviewPictureNode *>(node);
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        delete picture;
        m_pictureChanged = false;
        m_drawn->synced.store(0);
        return nullptr;
    }
    if (!picture) {
        picture = new PreviewPictureNode;
        picture->setFiltering(QSGTexture::Linear);
        m_pictureChanged = true;
    }
    if (m_pictureChanged) {
        picture->show(window()->createTextureFromImage(m_picture));
        m_pictureChanged = false;
        m_drawn->synced.store(m_pictureLoad);
    }
    picture->setRect(boundingRect());
    return picture;
}

void HomeGalleryLoopingVideoView::releaseResources()
{
    // The scene graph is going (the window closes): the next sync builds the node anew.
    m_pictureChanged = true;
    QQuickItem::releaseResources();
}
