// What the frame mirror window shows besides the page: its title, the ratio its content keeps,
// the editor's layout grid it lays over the page, and the frame the page is laid out in for the
// window's size. One per main window, kept while mirror windows open and close; the window's sync
// is its one writer. The page itself is fed by the mirror's renderer pump, straight from the
// session.
#pragma once

#include <document/renderresolution.h>

#include <QObject>
#include <QString>

// The editor's grid settings as the mirror copies them, each within its range; hidden at first.
struct SarnFrameMirrorGrid
{
    bool isVisible = false;
    double marginPercent = 3;
    double opacityPercent = 40;
    int columns = 1;
    int rows = 1;

    bool operator==(const SarnFrameMirrorGrid &) const = default;
};

class SarnFrameMirrorState : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)
    Q_PROPERTY(bool gridIsVisible READ gridIsVisible NOTIFY gridChanged)
    Q_PROPERTY(double gridMarginPercent READ gridMarginPercent NOTIFY gridChanged)
    Q_PROPERTY(double gridOpacityPercent READ gridOpacityPercent NOTIFY gridChanged)
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY gridChanged)
    Q_PROPERTY(int gridRows READ gridRows NOTIFY gridChanged)
    // Told by the window: the space its content has.
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY frameChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY frameChanged)
    // The page's size and the scale that fits it into the view, from its top-left corner.
    Q_PROPERTY(double renderWidth READ renderWidth NOTIFY frameChanged)
    Q_PROPERTY(double renderHeight READ renderHeight NOTIFY frameChanged)
    Q_PROPERTY(double renderScale READ renderScale NOTIFY frameChanged)
    // clang-format on

public:
    static QString defaultTitle();

    explicit SarnFrameMirrorState(QObject *parent = nullptr);

    const QString &title() const { return m_title; }
    double aspectRatio() const { return m_aspectRatio; }
    const SarnRenderResolution &renderResolution() const { return m_renderResolution; }
    const SarnFrameMirrorGrid &grid() const { return m_grid; }
    bool gridIsVisible() const { return m_grid.isVisible; }
    double gridMarginPercent() const { return m_grid.marginPercent; }
    double gridOpacityPercent() const { return m_grid.opacityPercent; }
    int gridColumns() const { return m_grid.columns; }
    int gridRows() const { return m_grid.rows; }

    // The window's sync: the document's title and canvas, and the editor's grid. The ratio is
    // stored limited to 0.05 ... 20, and as 16/9 when it is not a finite number above 0.
    void update(const QString &title, double aspectRatio,
                const SarnRenderResolution &renderResolution, const SarnFrameMirrorGrid &grid);
    // No document: the default title, resolution and ratio; the grid stays as the editor had it.
    void reset();

    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width);
    double viewHeight() const { return m_viewHeight; }
    void setViewHeight(double height);
    double renderWidth() const { return m_metrics.renderWidth; }
    double renderHeight() const { return m_metrics.renderHeight; }
    double renderScale() const { return m_metrics.scale; }

Q_SIGNALS:
    void titleChanged();
    void aspectRatioChanged();
    void gridChanged();
    void frameChanged();

private:
    void updateFrame();

    QString m_title;
    double m_aspectRatio;
    SarnRenderResolution m_renderResolution = SarnRenderResolution::defaultValue();
    SarnFrameMirrorGrid m_grid;
    double m_viewWidth = 1;
    double m_viewHeight = 1;
    SarnRenderFrameMetrics m_metrics;
};
