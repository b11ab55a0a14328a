/*
 * Keeps the mirror window's values and signals only those that change. Two inputs meet in
 * updateFrame: the render resolution from update and the view size from the setters, and either
 * one recomputes the page's frame. reset goes through update as well, so both follow the same
 * comparisons.
 */
#include "framemirrorstate.h"

#include <projection/framemirrorgeometry.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QString SarnFrameMirrorState::defaultTitle()
{
    return u"Sarn Frame"_s;
}

SarnFrameMirrorState::SarnFrameMirrorState(QObject *parent)
    : QObject(parent)
    , m_title(defaultTitle())
    , m_aspectRatio(sarn::frameMirrorDefaultAspectRatio)
{
    // Fills the metrics for the initial 1 x 1 view, before a window has told its size.
    updateFrame();
}

void SarnFrameMirrorState::update(const QString &title, double aspectRatio,
                                  const SarnRenderResolution &renderResolution,
                                  const SarnFrameMirrorGrid &grid)
{
    if (m_title != title) {
        m_title = title;
        Q_EMIT titleChanged();
    }
    // The limited ratio is compared, not the one passed in: 50 given twice is stored as 20 and
    // signalled once.
    const double stored = sarn::frameMirrorStoredAspectRatio(aspectRatio);
    if (m_aspectRatio != stored) {
        m_aspectRatio = stored;
        Q_EMIT aspectRatioChanged();
    }
    if (!(m_renderResolution == renderResolution)) {
        m_renderResolution = renderResolution;
        updateFrame();
    }
    if (m_grid != grid) {
        m_grid = grid;
        Q_EMIT gridChanged();
    }
}

void SarnFrameMirrorState::reset()
{
    // Passing the current grid back makes its comparison equal, so gridChanged is not emitted.
    update(defaultTitle(), sarn::frameMirrorDefaultAspectRatio,
           SarnRenderResolution::defaultValue(), m_grid);
}

void SarnFrameMirrorState::setViewWidth(double width)
{
    width = std::max(width, 1.0);
    if (m_viewWidth == width)
        return;
    m_viewWidth = width;
    updateFrame();
}

void SarnFrameMirrorState::setViewHeight(double height)
{
    height = std::max(height, 1.0);
    if (m_viewHeight == height)
        return;
    m_viewHeight = height;
    updateFrame();
}

void SarnFrameMirrorState::updateFrame()
{
    const SarnRenderFrameMetrics metrics =
        m_renderResolution.frameMetrics(m_viewWidth, m_viewHeight);
    if (metrics.renderWidth == m_metrics.renderWidth &&
        metrics.renderHeight == m_metrics.renderHeight && metrics.scale == m_metrics.scale)
        return;
    // Stored before the signal, so that handlers reading the frame get the new values.
    m_metrics = metrics;
    Q_EMIT frameChanged();
}
