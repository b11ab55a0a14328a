// The editor area's layout as the window's QML places it: the canvas frame and the page's render
// size inside it, the controls sidebar's frame, the badges' corner, the overlay panel's anchor,
// the lane the error notice takes, the window's least size and the canvas host's layer for the
// presentation phase. The QML tells it the area's size; every number comes from the editor and
// canvas geometry, worked out again when the window state or the stored sidebar preferences change
// and announced only when it changes.
#pragma once

#include <app/shell/layoutmetrics.h>
#include <app/window/canvasgeometry.h>
#include <document/renderresolution.h>

#include <QObject>
#include <QPointF>
#include <QRectF>

class MainWindowSettingsSource;
class MainWindowState;
class SarnPreferencesStore;
struct SarnMainWindowSettings;

// One layout pass of the editor area. Without a document the canvas is one point at the origin,
// unframed, and no sidebar shows.
struct SarnEditorAreaLayout
{
    bool isFullWindow = false;
    QRectF canvasFrame{0, 0, 1, 1}; // in the area
    double canvasCornerRadius = 0;
    bool showsCanvasStroke = false;
    bool showsCanvasShadow = false;
    SarnRenderFrameMetrics renderMetrics; // the page's size and the scale that fits it
    bool isSidebarShown = false;
    bool isSidebarTrailing = false; // the stored side, with or without a document
    QRectF sidebarFrame;            // in the area
    bool badgesTrailing = false;
    QPointF overlayAnchor; // in the area
    // Where the error notice is centred: below the top bar and beside a shown sidebar, so it
    // covers neither the window's controls nor the sidebar's.
    QRectF noticeLane;
    SarnViewerSize minimumWindowSize;

    // With fullWindow, the in-window full screen's canvas fills the whole area; while a
    // screen capture films the canvas its corners are square and it has no outline.
    static SarnEditorAreaLayout forWindow(const SarnViewerSize &areaSize, bool fullWindow,
                                          const SarnMainWindowSettings &settings,
                                          const MainWindowState &state,
                                          bool isUsingStreamCapture = false);

    bool operator==(const SarnEditorAreaLayout &) const = default;
};

class EditorLayout : public QObject
{
    Q_OBJECT

    // clang-format off
    // The editor area's size, as the QML lays it out.
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaWidthChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaHeightChanged)
    // Announced before the layout it changes, so the frame's animations know first.
    Q_PROPERTY(bool isFullWindow READ isFullWindow NOTIFY fullWindowChanged)
    Q_PROPERTY(QRectF canvasFrame READ canvasFrame NOTIFY layoutChanged)
    Q_PROPERTY(double canvasCornerRadius READ canvasCornerRadius NOTIFY layoutChanged)
    Q_PROPERTY(bool showsCanvasStroke READ showsCanvasStroke NOTIFY layoutChanged)
    // The layout grid over the canvas; not while a screen recording films the window.
    Q_PROPERTY(bool showsEditingAids READ showsEditingAids NOTIFY editingAidsChanged)
    // The framed canvas casts a shadow, this soft and this far down.
    Q_PROPERTY(bool showsCanvasShadow READ showsCanvasShadow NOTIFY layoutChanged)
    Q_PROPERTY(double canvasShadowRadius READ canvasShadowRadius CONSTANT)
    Q_PROPERTY(double canvasShadowOffsetY READ canvasShadowOffsetY CONSTANT)
    Q_PROPERTY(double renderWidth READ renderWidth NOTIFY layoutChanged)
    Q_PROPERTY(double renderHeight READ renderHeight NOTIFY layoutChanged)
    Q_PROPERTY(double renderScale READ renderScale NOTIFY layoutChanged)
    Q_PROPERTY(bool isSidebarShown READ isSidebarShown NOTIFY layoutChanged)
    Q_PROPERTY(bool isSidebarTrailing READ isSidebarTrailing NOTIFY layoutChanged)
    Q_PROPERTY(QRectF sidebarFrame READ sidebarFrame NOTIFY layoutChanged)
    Q_PROPERTY(bool badgesTrailing READ badgesTrailing NOTIFY layoutChanged)
    Q_PROPERTY(QPointF overlayAnchor READ overlayAnchor NOTIFY layoutChanged)
    Q_PROPERTY(QRectF noticeLane READ noticeLane NOTIFY layoutChanged)
    Q_PROPERTY(double minimumWindowWidth READ minimumWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(double minimumWindowHeight READ minimumWindowHeight NOTIFY layoutChanged)
    // The canvas host's page layer in the presentation phase (a new document slides in from
    // below, the old one leaves upwards), and whether a change of it animates.
    Q_PROPERTY(double canvasLayerOpacity READ canvasLayerOpacity NOTIFY canvasLayerChanged)
    Q_PROPERTY(double canvasLayerOffsetY READ canvasLayerOffsetY NOTIFY canvasLayerChanged)
    Q_PROPERTY(double canvasLayerScale READ canvasLayerScale NOTIFY canvasLayerChanged)
    Q_PROPERTY(bool canvasLayerReceivesClicks READ canvasLayerReceivesClicks NOTIFY canvasLayerChanged)
    Q_PROPERTY(bool canvasLayerAnimates READ canvasLayerAnimates NOTIFY canvasLayerChanged)
    // clang-format on

public:
    // All three must outlive the layout.
    EditorLayout(const MainWindowState &state, const SarnPreferencesStore &preferences,
                 const MainWindowSettingsSource &settings, QObject *parent = nullptr);

    double areaWidth() const { return m_areaSize.width; }
    double areaHeight() const { return m_areaSize.height; }
    void setAreaWidth(double width);
    void setAreaHeight(double height);
    void setIsUsingStreamCapture(bool inUse);

    const SarnEditorAreaLayout &layout() const { return m_layout; }
    bool isFullWindow() const { return m_layout.isFullWindow; }
    QRectF canvasFrame() const { return m_layout.canvasFrame; }
    double canvasCornerRadius() const { return m_layout.canvasCornerRadius; }
    bool showsCanvasStroke() const { return m_layout.showsCanvasStroke; }
    bool showsEditingAids() const { return !m_isUsingStreamCapture; }
    bool showsCanvasShadow() const { return m_layout.showsCanvasShadow; }
    static double canvasShadowRadius() { return SarnCanvasFrame::shadowRadius; }
    static double canvasShadowOffsetY() { return SarnCanvasFrame::shadowOffsetY; }
    double renderWidth() const { return m_layout.renderMetrics.renderWidth; }
    double renderHeight() const { return m_layout.renderMetrics.renderHeight; }
    double renderScale() const { return m_layout.renderMetrics.scale; }
    bool isSidebarShown() const { return m_layout.isSidebarShown; }
    bool isSidebarTrailing() const { return m_layout.isSidebarTrailing; }
    QRectF sidebarFrame() const { return m_layout.sidebarFrame; }
    bool badgesTrailing() const { return m_layout.badgesTrailing; }
    QPointF overlayAnchor() const { return m_layout.overlayAnchor; }
    QRectF noticeLane() const { return m_layout.noticeLane; }
    double minimumWindowWidth() const { return m_layout.minimumWindowSize.width; }
    double minimumWindowHeight() const { return m_layout.minimumWindowSize.height; }

    const SarnCanvasHostLayer &canvasLayer() const { return m_canvasLayer; }
    double canvasLayerOpacity() const { return m_canvasLayer.opacity; }
    double canvasLayerOffsetY() const { return m_canvasLayer.offsetY; }
    double canvasLayerScale() const { return m_canvasLayer.scale; }
    bool canvasLayerReceivesClicks() const { return m_canvasLayer.receivesClicks; }
    bool canvasLayerAnimates() const { return m_canvasLayerAnimates; }

Q_SIGNALS:
    void editingAidsChanged();
    // Told before the layout the new size brings.
    void areaWidthChanged();
    void areaHeightChanged();
    void fullWindowChanged();
    void layoutChanged();
    void canvasLayerChanged();

private:
    void updateLayout();
    void updateCanvasLayer();

    const MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    SarnViewerSize m_areaSize;
    SarnEditorAreaLayout m_layout;
    SarnCanvasHostLayer m_canvasLayer;
    bool m_canvasLayerAnimates = true;
    bool m_isUsingStreamCapture = false;
};
