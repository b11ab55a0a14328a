/*
 * Two independent state machines, one for the width and one for the side, share only the
 * interfaces they report to. In both, an empty optional means that no drag runs: a change fills
 * it, later changes build on it and the end clears it. A width is requested on every change, but a
 * side only when the drag ends; until then the panel's shift is worked out from the stored
 * translation. A flag remembers each cursor push, so that one pop answers it.
 */
#include "sidebarplacement.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

double SidebarWidthBounds::clamped(double width) const
{
    // The lower bound is applied first, so the upper one wins should the two ever cross. With the
    // default bounds, 500 gives 440 and 100 gives 260.
    return std::min(upper, std::max(lower, width));
}

SidebarMotion SidebarMotion::easeOut(double seconds)
{
    SidebarMotion motion;
    motion.curve = Curve::EaseOut;
    motion.duration = seconds;
    return motion;
}

SidebarMotion SidebarMotion::spring(double response, double dampingFraction, double blendDuration)
{
    SidebarMotion motion;
    motion.curve = Curve::Spring;
    motion.response = response;
    motion.dampingFraction = dampingFraction;
    motion.blendDuration = blendDuration;
    return motion;
}

SidebarMotion sidebarPanelMotion(bool reduceMotion)
{
    return reduceMotion ? SidebarMotion::easeOut(0.01) : SidebarMotion::spring(0.3, 0.84, 0);
}

SidebarResizeEdge::SidebarResizeEdge(SidebarGeometryRequests &geometry, SidebarFeedback &feedback)
    : m_geometry(geometry)
    , m_feedback(feedback)
{}

double SidebarResizeEdge::stripOffsetX(SarnSidebarPlacement side)
{
    return side == SarnSidebarPlacement::Leading ? sidebarmetrics::resizeStripInset
                                                 : -sidebarmetrics::resizeStripInset;
}

void SidebarResizeEdge::setHovering(bool inside)
{
    if (inside == m_isHovering)
        return;
    m_isHovering = inside;
    if (inside && !m_didPushResizeCursor) {
        m_feedback.pushCursor(SidebarCursor::ResizeLeftRight);
        m_didPushResizeCursor = true;
    } else if (!inside && m_didPushResizeCursor) {
        m_feedback.popCursor();
        m_didPushResizeCursor = false;
    }
}

void SidebarResizeEdge::dragChanged(double translationX, double sidebarWidth,
                                    const SidebarWidthBounds &range, SarnSidebarPlacement side)
{
    // The width is taken once, at the first change, because the translation counts from the start
    // of the drag. Adding it to the current width would count earlier movement again.
    if (!m_dragStartWidth) {
        m_dragStartWidth = sidebarWidth;
        m_feedback.haptic(SidebarHaptic::Alignment);
    }
    // Moving the edge towards the canvas widens the panel on either side.
    const double movement = side == SarnSidebarPlacement::Leading ? translationX : -translationX;
    // Trailing, from 312: a translation of -40 asks for 352, and -200 makes 512, which the default
    // bounds cut to 440. The sum keeps the overshoot, so the pointer must come back over it before
    // the width changes.
    m_geometry.setSidebarWidth(range.clamped(*m_dragStartWidth + movement));
}

void SidebarResizeEdge::dragEnded()
{
    m_dragStartWidth.reset();
    m_feedback.haptic(SidebarHaptic::Generic);
}

void SidebarResizeEdge::doubleClicked()
{
    m_geometry.setSidebarWidth(sidebarmetrics::defaultWidth);
    m_feedback.haptic(SidebarHaptic::LevelChange);
}

void SidebarResizeEdge::disappeared()
{
    // With the hover state cleared here, a late setHovering(false) returns early and cannot pop
    // twice.
    m_isHovering = false;
    if (m_didPushResizeCursor) {
        m_feedback.popCursor();
        m_didPushResizeCursor = false;
    }
}

SidebarPlacementDrag::SidebarPlacementDrag(SidebarGeometryRequests &geometry,
                                           SidebarFeedback &feedback)
    : m_geometry(geometry)
    , m_feedback(feedback)
{}

SarnSidebarPlacement SidebarPlacementDrag::candidateSide(double locationX, double containerWidth)
{
    return locationX >= containerWidth / 2 ? SarnSidebarPlacement::Trailing
                                           : SarnSidebarPlacement::Leading;
}

double SidebarPlacementDrag::travel(double containerWidth, double sidebarWidth)
{
    // One margin is taken off for each side: 1000 wide with a 312 panel leaves 656. At 320 wide
    // the result would be -24, so 0 is returned.
    return std::max(0.0, containerWidth - sidebarWidth - 2 * sidebarmetrics::edgeMargin);
}

void SidebarPlacementDrag::setHeaderHovering(bool inside)
{
    if (inside == m_isHeaderHovering)
        return;
    m_isHeaderHovering = inside;
    if (inside) {
        m_feedback.pushCursor(SidebarCursor::OpenHand);
        m_didPushCursor = true;
    } else if (m_didPushCursor) {
        m_feedback.popCursor();
        m_didPushCursor = false;
    }
}

void SidebarPlacementDrag::dragChanged(QPointF location, QPointF translation, double containerWidth,
                                       SarnSidebarPlacement currentSide, bool placementLocked)
{
    if (placementLocked) {
        cancel();
        return;
    }
    if (!m_startPlacement) {
        // The distance is a straight line, so vertical movement counts too: (3, 4) is 5 and too
        // short, (5, 5) is about 7.07 and starts the drag. Once started, moving back under the
        // limit does not stop it.
        if (std::hypot(translation.x(), translation.y()) <
            sidebarmetrics::placementDragMinimumDistance)
            return;
        m_startPlacement = currentSide;
        // Starting from the current side makes the comparison below tick only if the pointer is
        // already over the other half.
        m_targetPlacement = currentSide;
        m_feedback.haptic(SidebarHaptic::Alignment);
    }
    m_translationX = translation.x();
    const SarnSidebarPlacement candidate = candidateSide(location.x(), containerWidth);
    if (candidate != m_targetPlacement) {
        // One tick per crossing of the middle.
        m_targetPlacement = candidate;
        m_feedback.haptic(SidebarHaptic::Alignment);
    }
}

void SidebarPlacementDrag::dragEnded(QPointF location, double containerWidth,
                                     SarnSidebarPlacement currentSide)
{
    if (!m_startPlacement)
        return;
    // The side is judged again from the end location, not read from m_targetPlacement, so movement
    // since the last change still counts.
    const SarnSidebarPlacement candidate = candidateSide(location.x(), containerWidth);
    m_geometry.setSidebarPlacement(candidate);
    // Clearing comes after the request, so isDragging() is still true while the request is
    // handled; afterwards the panel's offset is 0.
    cancel();
    // currentSide is a copy from before the request, so it still tells whether the side changed.
    m_feedback.haptic(candidate == currentSide ? SidebarHaptic::Generic
                                               : SidebarHaptic::LevelChange);
}

void SidebarPlacementDrag::cancel()
{
    m_startPlacement.reset();
    m_targetPlacement.reset();
    m_translationX = 0;
}

void SidebarPlacementDrag::disappeared()
{
    if (m_didPushCursor) {
        m_feedback.popCursor();
        m_didPushCursor = false;
    }
    m_isHeaderHovering = false;
}

double SidebarPlacementDrag::panelOffsetX(double containerWidth, double sidebarWidth) const
{
    if (!m_startPlacement)
        return 0;
    const double room = travel(containerWidth, sidebarWidth);
    // The side at the start picks the direction. With 656 of room, a leading panel turns 700 into
    // 656 and -50 into 0; a trailing one turns -700 into -656 and 50 into 0.
    if (*m_startPlacement == SarnSidebarPlacement::Leading)
        return std::min(room, std::max(0.0, m_translationX));
    return std::max(-room, std::min(0.0, m_translationX));
}

double SidebarPlacementDrag::panelScale(bool reduceMotion) const
{
    return m_startPlacement && !reduceMotion ? sidebarmetrics::placementDragScale : 1.0;
}

QPointF SidebarPlacementDrag::scaleAnchor(SarnSidebarPlacement side)
{
    return side == SarnSidebarPlacement::Leading ? QPointF(0, 0) : QPointF(1, 0);
}

} // namespace sarn
