// The controls panel's resize edge and its placement drag as plain state machines: they turn
// pointer events into width and side requests, haptic ticks and cursor pushes, and give the
// panel's offset and scale while a placement drag runs. The editor window owns, clamps and
// stores both values; nothing here changes them by itself.
#pragma once

#include <document/sidebarplacement.h>

#include <QPointF>
#include <QString>

#include <optional>

namespace sarn {

enum class SidebarHaptic { Generic, Alignment, LevelChange };
enum class SidebarCursor { ResizeLeftRight, OpenHand };

// Where the strip and the header send their haptic ticks and cursor pushes. Every push is
// popped again, so a cursor stack stays balanced.
class SidebarFeedback
{
public:
    virtual ~SidebarFeedback() = default;

    virtual void haptic(SidebarHaptic pattern) = 0;
    virtual void pushCursor(SidebarCursor cursor) = 0;
    virtual void popCursor() = 0;
};

// The panel's geometry requests; the window clamps, stores and hands back both values.
class SidebarGeometryRequests
{
public:
    virtual ~SidebarGeometryRequests() = default;

    virtual void setSidebarWidth(double width) = 0;
    virtual void setSidebarPlacement(SarnSidebarPlacement side) = 0;
};

// A closed range of panel widths, lower <= upper.
struct SidebarWidthBounds
{
    double lower = 260;
    double upper = 440;

    double clamped(double width) const;

    bool operator==(const SidebarWidthBounds &) const = default;
};

// An animation as the views apply it: an ease-out of a duration, or a spring.
struct SidebarMotion
{
    enum class Curve { EaseOut, Spring };

    Curve curve = Curve::EaseOut;
    double duration = 0;        // ease-out only, seconds
    double response = 0;        // spring only, seconds
    double dampingFraction = 0; // spring only
    double blendDuration = 0;   // spring only

    static SidebarMotion easeOut(double seconds);
    static SidebarMotion spring(double response, double dampingFraction, double blendDuration);

    bool operator==(const SidebarMotion &) const = default;
};

namespace sidebarmetrics {
constexpr double defaultWidth = 312;
constexpr double edgeMargin = 16;
constexpr double resizeStripWidth = 18;
constexpr double resizeStripInset = 11;
constexpr double headerHeight = 59;
constexpr double placementDragMinimumDistance = 7;
constexpr double placementDragScale = 0.986;
inline const QString placementDragSpaceName = QStringLiteral("SarnEditorControlsSidebarDragSpace");
inline const QString placementDragTooltip =
    QStringLiteral("Drag title to move controls left or right");
} // namespace sidebarmetrics

// Ease-out of 0.01 s with reduce motion, else a spring of 0.3 s response and 0.84 damping.
SidebarMotion sidebarPanelMotion(bool reduceMotion);

// The edge that faces the canvas: hover, drag to resize, double click to reset.
class SidebarResizeEdge
{
public:
    SidebarResizeEdge(SidebarGeometryRequests &geometry, SidebarFeedback &feedback);

    // The strip's horizontal shift from the panel's inner corner: +11 leading, -11 trailing.
    static double stripOffsetX(SarnSidebarPlacement side);

    // A report equal to the current hover state does nothing.
    void setHovering(bool inside);
    // One change of a drag; translationX is in window coordinates.
    void dragChanged(double translationX, double sidebarWidth, const SidebarWidthBounds &range,
                     SarnSidebarPlacement side);
    void dragEnded();
    // Asks for the default width; the window's clamp decides what is stored.
    void doubleClicked();
    // The strip left the screen: stops hovering and pops its cursor.
    void disappeared();

    bool isHovering() const { return m_isHovering; }
    std::optional<double> dragStartWidth() const { return m_dragStartWidth; }

private:
    SidebarGeometryRequests &m_geometry;
    SidebarFeedback &m_feedback;
    std::optional<double> m_dragStartWidth;
    bool m_isHovering = false;
    bool m_didPushResizeCursor = false;
};

// The header drag that moves the panel to the other side of the editor area. Locations are in
// the editor area's coordinates, x from its leading edge.
class SidebarPlacementDrag
{
public:
    SidebarPlacementDrag(SidebarGeometryRequests &geometry, SidebarFeedback &feedback);

    // Trailing from the middle of the editor area on (the middle itself included).
    static SarnSidebarPlacement candidateSide(double locationX, double containerWidth);
    // The room between the panel and the far margin, never negative.
    static double travel(double containerWidth, double sidebarWidth);

    // The hand cursor shows also while the placement is locked.
    void setHeaderHovering(bool inside);
    // One change of the header drag. Ignored before 7 points of movement and while locked; a
    // lock arriving mid-drag cancels the drag so the panel does not stay lifted.
    void dragChanged(QPointF location, QPointF translation, double containerWidth,
                     SarnSidebarPlacement currentSide, bool placementLocked);
    // Commits the side under the end location; a drag that never started does nothing.
    void dragEnded(QPointF location, double containerWidth, SarnSidebarPlacement currentSide);
    // Back to idle without asking for a side.
    void cancel();
    void disappeared();

    bool isDragging() const { return m_startPlacement.has_value(); }
    std::optional<SarnSidebarPlacement> startPlacement() const { return m_startPlacement; }
    std::optional<SarnSidebarPlacement> targetPlacement() const { return m_targetPlacement; }
    double translationX() const { return m_translationX; }
    bool isHeaderHovering() const { return m_isHeaderHovering; }

    // The panel's horizontal offset: towards the other side only, within the travel.
    double panelOffsetX(double containerWidth, double sidebarWidth) const;
    double panelScale(bool reduceMotion) const;
    // The unit point the scale is anchored at: the panel's top outer corner.
    static QPointF scaleAnchor(SarnSidebarPlacement side);

private:
    SidebarGeometryRequests &m_geometry;
    SidebarFeedback &m_feedback;
    std::optional<SarnSidebarPlacement> m_startPlacement;
    std::optional<SarnSidebarPlacement> m_targetPlacement;
    double m_translationX = 0;
    bool m_isHeaderHovering = false;
    bool m_didPushCursor = false;
};

} // namespace sarn
