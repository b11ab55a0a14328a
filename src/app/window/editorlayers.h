// The layers of the editor layout the window's QML draws over the canvas and the sidebar, placed
// from the same layout pass: the hide target under the sidebar while a card or an item is
// dragged, the still-capture flyout's path and the capture feedback's anchor (present once a
// capture gives them something to show), and the look of the loading surface.
#pragma once

#include <app/window/canvasgeometry.h>
#include <capture/capturerecords.h>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>

#include <optional>

class EditorLayout;
class MainWindowSettingsSource;
class MainWindowState;
struct SarnMainWindowSettings;

// One layout pass of those layers, in the editor area's coordinates.
struct SarnEditorLayerFrames
{
    static constexpr double hideTargetHeight = 52;

    bool isHideTargetPresent = false;
    QRectF hideTargetFrame;
    bool isStillCaptureFlyoutPresent = false;
    QRectF stillCaptureFlyoutFrame; // the canvas rectangle the picture starts from
    QPointF stillCaptureFlyoutEndCenter;
    double stillCaptureFlyoutEndScale = 0.035;
    bool isCaptureFeedbackPresent = false;
    // The running feedback's anchor; without one, where a still capture's would be.
    QPointF captureFeedbackAnchor;
    // Hidden (and deaf to the pointer) while a screen capture films the window.
    bool showsTopBar = true;
    bool showsCanvasBadges = true;

    // Nothing is present without a document or in the in-window full screen.
    // hasStillCaptureFlyout, captureFeedback, isUsingStreamCapture: what the window's captures
    // show and do now.
    static SarnEditorLayerFrames forArea(const SarnViewerSize &areaSize, bool fullWindow,
                                         const SarnMainWindowSettings &settings,
                                         const MainWindowState &state,
                                         bool hasStillCaptureFlyout = false,
                                         const std::optional<CaptureFeedback> &captureFeedback = {},
                                         bool isUsingStreamCapture = false);

    bool operator==(const SarnEditorLayerFrames &) const = default;
};

class EditorLayers : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isHideTargetPresent READ isHideTargetPresent NOTIFY layersChanged)
    Q_PROPERTY(QRectF hideTargetFrame READ hideTargetFrame NOTIFY layersChanged)
    Q_PROPERTY(bool isStillCaptureFlyoutPresent READ isStillCaptureFlyoutPresent NOTIFY layersChanged)
    Q_PROPERTY(QRectF stillCaptureFlyoutFrame READ stillCaptureFlyoutFrame NOTIFY layersChanged)
    Q_PROPERTY(QPointF stillCaptureFlyoutEndCenter READ stillCaptureFlyoutEndCenter NOTIFY layersChanged)
    Q_PROPERTY(double stillCaptureFlyoutEndScale READ stillCaptureFlyoutEndScale NOTIFY layersChanged)
    Q_PROPERTY(bool isCaptureFeedbackPresent READ isCaptureFeedbackPresent NOTIFY layersChanged)
    Q_PROPERTY(QPointF captureFeedbackAnchor READ captureFeedbackAnchor NOTIFY layersChanged)
    Q_PROPERTY(bool showsTopBar READ showsTopBar NOTIFY layersChanged)
    Q_PROPERTY(bool showsCanvasBadges READ showsCanvasBadges NOTIFY layersChanged)
    // {base, tint, shimmer, sheen}: colours, the shimmer as [{position, color}], for the scheme.
    Q_PROPERTY(QVariantMap loadingSurface READ loadingSurface NOTIFY loadingSurfaceChanged)
    // clang-format on

public:
    // All of them must outlive the layers.
    EditorLayers(const EditorLayout &layout, const MainWindowState &state,
                 const MainWindowSettingsSource &settings, QObject *parent = nullptr);

    const SarnEditorLayerFrames &frames() const { return m_frames; }
    bool isHideTargetPresent() const { return m_frames.isHideTargetPresent; }
    QRectF hideTargetFrame() const { return m_frames.hideTargetFrame; }
    bool isStillCaptureFlyoutPresent() const { return m_frames.isStillCaptureFlyoutPresent; }
    QRectF stillCaptureFlyoutFrame() const { return m_frames.stillCaptureFlyoutFrame; }
    QPointF stillCaptureFlyoutEndCenter() const { return m_frames.stillCaptureFlyoutEndCenter; }
    double stillCaptureFlyoutEndScale() const { return m_frames.stillCaptureFlyoutEndScale; }
    bool isCaptureFeedbackPresent() const { return m_frames.isCaptureFeedbackPresent; }
    QPointF captureFeedbackAnchor() const { return m_frames.captureFeedbackAnchor; }
    bool showsTopBar() const { return m_frames.showsTopBar; }
    bool showsCanvasBadges() const { return m_frames.showsCanvasBadges; }
    QVariantMap loadingSurface() const;

    // Works the layers out again; the window also calls it when its colour scheme changes.
    void refresh();
    // The window's captures: a flyout on screen, and the badge on screen.
    void setCaptureState(bool hasStillCaptureFlyout,
                         const std::optional<CaptureFeedback> &captureFeedback);
    void setIsUsingStreamCapture(bool inUse);

    // The shimmer band's gradient line, in unit points of the surface, at progress 0 ... 1.
    Q_INVOKABLE QPointF shimmerStart(double progress) const;
    Q_INVOKABLE QPointF shimmerEnd(double progress) const;

Q_SIGNALS:
    void layersChanged();
    void loadingSurfaceChanged();

private:
    void connectSession();

    const EditorLayout &m_layout;
    const MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    SarnEditorLayerFrames m_frames;
    bool m_hasStillCaptureFlyout = false;
    std::optional<CaptureFeedback> m_captureFeedback;
    bool m_isUsingStreamCapture = false;
    SarnLoadingSurfaceStyle m_loadingSurface;
};
