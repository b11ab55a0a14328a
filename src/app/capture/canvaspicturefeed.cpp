/*
 * Shares one frame source among all the views that watch. The first watch starts it and the last
 * unwatch drops it; a change of canvas replaces it in between. The latest picture outlives the
 * source, so it stays readable after filming ends.
 */
#include "canvaspicturefeed.h"

#include "canvaspicture.h"
#include "canvaspictureframes.h"

#include <QQuickItem>

SarnCanvasPictureFeed::SarnCanvasPictureFeed(SarnCanvasPicture &picture, QObject *parent)
    : QObject(parent)
    , m_source(picture)
{
    connect(&picture, &SarnCanvasPicture::canvasChanged, this, &SarnCanvasPictureFeed::restart);
}

SarnCanvasPictureFeed::~SarnCanvasPictureFeed() = default;

void SarnCanvasPictureFeed::watch()
{
    if (++m_watchers == 1)
        restart();
}

void SarnCanvasPictureFeed::unwatch()
{
    // An unwatch with nobody watching is ignored, so the count cannot fall below zero.
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_frames.reset();
}

void SarnCanvasPictureFeed::restart()
{
    m_frames.reset();
    const QQuickItem *canvas = m_source.canvas();
    // Watchers without a canvas stay counted: filming begins when canvasChanged brings one.
    if (m_watchers == 0 || !canvas)
        return;
    m_frames = std::make_unique<SarnCanvasPictureFrames>(m_source);
    connect(m_frames.get(), &SarnCaptureFrameSource::frameCaptured, this,
            [this](const QImage &picture) {
                m_picture = picture;
                Q_EMIT pictureChanged();
            });
    // An empty size: each picture at the canvas's size then, also after the canvas resizes.
    m_frames->start({}, QSize(), kFrameRate, false);
}
