// The canvas picture (canvaspicture.h) as a running feed for the views that show it elsewhere (a
// projected surface, the frame mirror): filmed at 30 a second while at least one view watches,
// at the canvas's own size; the latest picture stays until the next.
#pragma once

#include <QImage>
#include <QObject>

#include <memory>

class SarnCanvasPicture;
class SarnCanvasPictureFrames;

class SarnCanvasPictureFeed final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameRate = 30;

    // The picture must outlive the feed.
    explicit SarnCanvasPictureFeed(SarnCanvasPicture &picture, QObject *parent = nullptr);
    ~SarnCanvasPictureFeed() override;

    const QImage &picture() const { return m_picture; }

    // A view starts or stops watching; the filming runs while any does.
    void watch();
    void unwatch();
    int watchers() const { return m_watchers; }

Q_SIGNALS:
    void pictureChanged();

private:
    void restart();

    SarnCanvasPicture &m_source;
    std::unique_ptr<SarnCanvasPictureFrames> m_frames;
    QImage m_picture;
    int m_watchers = 0;
};
