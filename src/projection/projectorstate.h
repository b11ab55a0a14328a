// Projection mapping: four-corner surfaces the canvas is shown on. Plain values; the open
// document's session holds the live copy.
//
// The state belongs to the open document's session only: it is never saved. Every edit keeps
// at least one canvas surface, and a new surface takes the largest number of its kind plus one,
// so kind and number keep the ids unique.
#pragma once

#include "projectorsurface.h"

#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

struct SarnProjectorState
{
    static constexpr double defaultCanvasInsetPercent = 0.075;
    // Corner snapping distance in view points.
    static constexpr double snapDistance = 12;
    // More canvas surfaces than this earn a warning on the projection card.
    static constexpr qsizetype recommendedCopyLimit = 3;
    static constexpr double minimumCanvasAspectRatio = 0.05;
    static constexpr double maximumCanvasAspectRatio = 20;
    static constexpr double minimumCanvasInsetPercent = 0.02;
    static constexpr double maximumCanvasInsetPercent = 0.2;

    bool mode = false; // projection mode is on
    bool handlesVisible = true;
    bool wireframeMode = false;
    QString activeSurfaceID = defaultActiveSurfaceID();
    // Width over height of the projection canvas; when present within 0.05...20.
    std::optional<double> canvasAspectRatio;
    // Margin of the canvas inside the output area, per side, as a fraction of its size.
    double canvasInsetPercent = defaultCanvasInsetPercent;
    // Listing and drawing order; new copies and masks go to the front.
    QList<SarnProjectorSurface> surfaces{SarnProjectorSurface::canvas(1)};

    // "sarn-1"
    static const QString &defaultActiveSurfaceID();

    // The default state: mode off, handles visible, one canvas surface numbered 1.
    static const SarnProjectorState &defaultState();

    // "#" and the six hexadecimal digits in upper case, when the trimmed text is six ASCII
    // hexadecimal digits after at most one leading "#"; "#000000" for anything else.
    static QString normalizedMaskColor(const QString &text);

    // Queries.

    // Whether removeSurface would take the surface away: never the only surface, never the
    // last canvas surface.
    bool canRemove(const SarnProjectorSurface &surface) const;

    // Where a dragged corner lands: each axis independently takes the coordinate of the nearest
    // other corner (of any surface) within the snapping distance of a frameSize view, the later
    // one winning a tie; then the point is clamped.
    SarnProjectorPoint snappedPoint(const QString &surfaceID, SarnProjectorCorner corner,
                                    const SarnProjectorPoint &point, const QSizeF &frameSize) const;

    // The renderer's object: "canvasAspectRatio" only when there is a ratio.
    QJsonObject jsonObject() const;
    // The renderer's compact text with "/" escaped. A number that is not finite anywhere in the
    // state cannot be written; the renderer then receives fallbackJsonString() instead, so its
    // text is always valid JSON.
    QString jsonString() const;
    // Projection off, no surfaces, the ratio written as null.
    static const QString &fallbackJsonString();

    // Edits. An edit naming an id that no surface has changes nothing.

    // Mode and handles on; an empty list becomes canvas surface 1, active.
    void enableProjection();
    // Mode and wireframe off, handles on; surfaces and selection stay.
    void disableProjection();
    // The default state with mode on.
    void resetAll();
    void toggleHandles();
    void toggleWireframe();
    // A present, finite, positive ratio clamped to 0.05...20, anything else none; the inset is
    // then brought into 0.02...0.2 (not-a-number gives 0.02).
    void setCanvasAspectRatio(std::optional<double> ratio);

    // A new canvas surface or mask at the front, made active.
    void createCopy();
    void createMask();
    // A new surface of the source's kind with its warp and colour, placed directly before it and
    // made active; its id, or none when no surface has the id.
    std::optional<QString> duplicateSurface(const QString &id);

    void selectSurface(const QString &id);
    // Stores the warp exactly as given (no clamping) and activates the surface.
    void updateWarp(const QString &id, const SarnProjectorWarp &warp);
    // The preset warp of the surface's own number; activates it.
    void resetSurface(const QString &id);
    // Every surface with the id, unless canRemove refuses the first one; the first surface of
    // the list becomes active when the removed one was.
    void removeSurface(const QString &id);
    // Masks only; activates the mask.
    void updateMaskColor(const QString &id, const QString &color);
    // Moves the surface directly before the one at list position `to` (a drop on that row);
    // out-of-range targets and its own position change nothing.
    void reorderSurface(const QString &id, qsizetype to);

    bool operator==(const SarnProjectorState &) const = default;
};
