// The window-control cluster that stands in for the close, minimise and zoom buttons of a
// frameless window, the pill that frames it, and the drag region's hit rule. Geometry and
// picks are pure functions; the QML side draws the buttons and forwards clicks through these.
#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cluster's buttons, in the order clicks are tested.
enum class SarnWindowControlButton { Close, Minimize, Zoom };

namespace sarn {

// The place the cluster reserves in layouts.
inline constexpr QSizeF windowControlClusterSize(54, 18);
inline constexpr double windowControlButtonDiameter = 12;
inline constexpr double windowControlButtonStep = 20;
// Every forwarding test grows a rectangle by 6 left and right and 4 top and bottom.
inline constexpr QMarginsF windowControlHitSlop(6, 4, 6, 4);
// Showing and hiding fade over this many seconds, easing out.
inline constexpr double windowControlFadeDuration = 0.16;

// The buttons' frames in cluster coordinates (y down): close, minimise, zoom, left to right,
// the first at the cluster's left edge, all centred vertically.
QList<QRectF> windowControlButtonFrames();
// The cluster's bounds grown by the slop: the area whose clicks reach a button.
QRectF windowControlHitArea(QSizeF clusterSize);
// Which button a click at `point` (cluster coordinates) goes to: the first whose grown frame
// holds it, else the one under its horizontal share of the cluster; none outside the grown
// bounds, for a cluster without width or without buttons.
std::optional<int> forwardedWindowControlIndex(QPointF point, QSizeF clusterSize,
                                               const QList<QRectF> &buttonFrames);

QColor windowControlButtonColor(SarnWindowControlButton button);
// The glyph shown on a button while the pointer is over the cluster.
QString windowControlSymbolName(SarnWindowControlButton button, bool isMaximized);
// Close, minimise, or toggle between maximised and normal; a null window is left alone.
void performWindowControl(SarnWindowControlButton button, QWindow *window);

// Whether a press at `point` (y down, the region's coordinates) starts a window drag: inside
// the bounds and outside the excluded top-leading rectangle, whose edges belong to it, and
// outside `excludedRect` (what lies under the region and takes its own presses, such as the
// canvas). A zero or negative excluded width or height excludes nothing.
bool dragRegionTakesPress(QPointF point, QSizeF bounds, QSizeF excludedTopLeadingSize,
                          QRectF excludedRect = {});

} // namespace sarn

// The pill that frames the cluster on the home screen. Its colours ignore the colour scheme.
struct HomeWindowControlPill
{
    static constexpr double horizontalPadding = 16;
    static constexpr double height = 38;
    static constexpr double fillOpacity = 0.055;  // white
    static constexpr double tintOpacity = 0.08;   // white
    static constexpr double shadeOpacity = 0.16;  // black, over everything
    static constexpr double strokeOpacity = 0.14; // white, line width 1
    static constexpr double shadowOpacity = 0.2;
    static constexpr double shadowRadius = 12;
    static constexpr double shadowOffsetY = 7;

    static QSizeF size();
};

// What the cluster, the pill and the drag regions need in QML.
class WindowControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QSizeF clusterSize READ clusterSize CONSTANT)
    Q_PROPERTY(QRectF hitArea READ hitArea CONSTANT)
    Q_PROPERTY(QVariantList buttonFrames READ buttonFrames CONSTANT)
    Q_PROPERTY(int fadeDuration READ fadeDuration CONSTANT)
    // The zoom button's index, for what zooms as it does (a title bar's double click).
    Q_PROPERTY(int zoomButton READ zoomButton CONSTANT)
    Q_PROPERTY(QVariantMap pill READ pill CONSTANT)

public:
    using QObject::QObject;

    QSizeF clusterSize() const { return sarn::windowControlClusterSize; }
    QRectF hitArea() const { return sarn::windowControlHitArea(sarn::windowControlClusterSize); }
    QVariantList buttonFrames() const;
    int fadeDuration() const; // milliseconds
    static int zoomButton() { return int(SarnWindowControlButton::Zoom); }
    QVariantMap pill() const;

    // The button index a click goes to, -1 for none.
    Q_INVOKABLE int forwardedButton(QPointF point) const;
    Q_INVOKABLE QColor buttonColor(int button) const;
    Q_INVOKABLE QString buttonSymbol(int button, bool isMaximized) const;
    Q_INVOKABLE void perform(int button, QWindow *window) const;
    Q_INVOKABLE bool dragRegionTakesPress(QPointF point, QSizeF bounds,
                                          QSizeF excludedTopLeadingSize, QRectF excludedRect) const;
};
