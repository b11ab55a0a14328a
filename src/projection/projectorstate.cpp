/*
 * Carries out the edits to the projector's surfaces and writes the state as JSON. Edits that name
 * a surface find it by id and leave the state untouched when there is none. New surfaces are
 * numbered per kind and put ahead of the others, or a duplicate just ahead of its source; the
 * order matters because hit testing takes the first surface that holds the point. Creating,
 * duplicating, reshaping or recolouring a surface also makes it the active one.
 */
#include "projectorstate.h"

#include <document/jsontext.h>

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using Surfaces = QList<SarnProjectorSurface>;

// List position of the first surface with the id, or -1.
qsizetype positionOf(const Surfaces &surfaces, const QString &id)
{
    const auto found = std::find_if(surfaces.cbegin(), surfaces.cend(),
                                    [&](const SarnProjectorSurface &s) { return s.id == id; });
    return found == surfaces.cend() ? -1 : found - surfaces.cbegin();
}

qsizetype countOf(const Surfaces &surfaces, SarnProjectorSurfaceKind kind)
{
    return std::count_if(surfaces.cbegin(), surfaces.cend(),
                         [&](const SarnProjectorSurface &s) { return s.kind == kind; });
}

// The number a new surface of the kind takes: one above the largest present, 1 without any.
qint64 nextNumber(const Surfaces &surfaces, SarnProjectorSurfaceKind kind)
{
    // Gaps are not filled: with numbers 1 and 3 present the next is 4. Each kind counts
    // separately, so the first mask is 1 however many canvas surfaces exist.
    qint64 largest = 0;
    for (const SarnProjectorSurface &surface : surfaces) {
        if (surface.kind == kind)
            largest = std::max(largest, surface.index);
    }
    return largest + 1;
}

bool isHexDigit(QChar character)
{
    // Compared by code unit so that only ASCII digits pass; QChar's own digit test would also
    // accept those of other scripts.
    const char16_t c = character.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

const QString &SarnProjectorState::defaultActiveSurfaceID()
{
    static const QString id = u"sarn-1"_s;
    return id;
}

const SarnProjectorState &SarnProjectorState::defaultState()
{
    static const SarnProjectorState state;
    return state;
}

QString SarnProjectorState::normalizedMaskColor(const QString &text)
{
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    // Exactly six digits are needed: " #ff8800 " becomes "#FF8800", while the short form "#fff"
    // gives the default colour.
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return SarnProjectorSurface::defaultMaskColor();
    return u'#' + digits.toString().toUpper();
}

bool SarnProjectorState::canRemove(const SarnProjectorSurface &surface) const
{
    // The last surface stays whatever its kind. Beyond that a mask can always go, but a Sarn
    // surface only while another of its kind remains.
    if (surfaces.size() < 2)
        return false;
    return surface.kind == SarnProjectorSurfaceKind::Mask ||
           countOf(surfaces, SarnProjectorSurfaceKind::Sarn) >= 2;
}

SarnProjectorPoint SarnProjectorState::snappedPoint(const QString &surfaceID,
                                                    SarnProjectorCorner corner,
                                                    const SarnProjectorPoint &point,
                                                    const QSizeF &frameSize) const
{
    // Turns the snap distance from the frame's units into normalised ones, separately per axis as
    // the frame need not be square. The floor of 1 avoids dividing by zero for an empty frame.
    double thresholdX = snapDistance / std::max(frameSize.width(), 1.0);
    double thresholdY = snapDistance / std::max(frameSize.height(), 1.0);
    SarnProjectorPoint result = point;
    for (const SarnProjectorSurface &surface : surfaces) {
        for (SarnProjectorCorner candidateCorner : sarn::allProjectorCorners()) {
            // Only the dragged corner itself is skipped, as it would otherwise attract the point
            // to its old place; the same surface's other corners still count.
            if (surface.id == surfaceID && candidateCorner == corner)
                continue;
            // Distances are measured from the original point, not from the partly snapped result,
            // so x and y may come from different corners. Each hit narrows its threshold: after a
            // corner 0.01 away, one 0.015 away no longer counts.
            const SarnProjectorPoint &candidate = surface.warp.point(candidateCorner);
            // "<=" on purpose: of two equally near corners the later one wins.
            if (const double distance = std::abs(point.x - candidate.x); distance <= thresholdX) {
                result.x = candidate.x;
                thresholdX = distance;
            }
            if (const double distance = std::abs(point.y - candidate.y); distance <= thresholdY) {
                result.y = candidate.y;
                thresholdY = distance;
            }
        }
    }
    return result.clamped();
}

QJsonObject SarnProjectorState::jsonObject() const
{
    QJsonArray surfaceObjects;
    for (const SarnProjectorSurface &surface : surfaces)
        surfaceObjects.append(surface.jsonObject());
    QJsonObject object{
        {u"mode"_s, mode},
        {u"handlesVisible"_s, handlesVisible},
        {u"wireframeMode"_s, wireframeMode},
        {u"activeSurfaceID"_s, activeSurfaceID},
        {u"canvasInsetPercent"_s, canvasInsetPercent},
        {u"surfaces"_s, surfaceObjects},
    };
    // Without a ratio of its own the canvas has no such key in the object, rather than a null.
    if (canvasAspectRatio)
        object.insert(u"canvasAspectRatio"_s, *canvasAspectRatio);
    return object;
}

QString SarnProjectorState::jsonString() const
{
    // compactJsonText may give no text; the fixed fallback, with projection off and no surfaces,
    // keeps the returned string from being empty.
    if (const auto text = sarn::compactJsonText(jsonObject()))
        return sarn::escapingSlashes(*text);
    return fallbackJsonString();
}

const QString &SarnProjectorState::fallbackJsonString()
{
    static const QString text = u"{\"mode\":false,\"handlesVisible\":true,\"wireframeMode\":false,"
                                u"\"activeSurfaceID\":\"sarn-1\",\"canvasAspectRatio\":null,"
                                u"\"canvasInsetPercent\":0.075,\"surfaces\":[]}"_s;
    return text;
}

void SarnProjectorState::enableProjection()
{
    mode = true;
    handlesVisible = true;
    // Surfaces already present are kept together with the selection, so turning projection off and
    // on again brings back the same layout.
    if (surfaces.isEmpty()) {
        surfaces = {SarnProjectorSurface::canvas(1)};
        activeSurfaceID = defaultActiveSurfaceID();
    }
}

void SarnProjectorState::disableProjection()
{
    mode = false;
    handlesVisible = true;
    wireframeMode = false;
}

void SarnProjectorState::resetAll()
{
    *this = SarnProjectorState();
    // The assignment replaces every field, surfaces included, so mode has to be set after it for
    // projection to be on.
    mode = true;
}

void SarnProjectorState::toggleHandles()
{
    handlesVisible = !handlesVisible;
}

void SarnProjectorState::toggleWireframe()
{
    wireframeMode = !wireframeMode;
}

void SarnProjectorState::setCanvasAspectRatio(std::optional<double> ratio)
{
    // The finite test comes before the clamp because clamping would turn infinity into the maximum
    // and let NaN through.
    if (ratio && std::isfinite(*ratio) && *ratio > 0)
        canvasAspectRatio = std::clamp(*ratio, minimumCanvasAspectRatio, maximumCanvasAspectRatio);
    else
        canvasAspectRatio.reset();
    // The inset is brought into range on each call, even when the ratio is cleared. NaN is handled
    // apart because std::clamp would return it unchanged.
    canvasInsetPercent =
        std::isnan(canvasInsetPercent)
            ? minimumCanvasInsetPercent
            : std::clamp(canvasInsetPercent, minimumCanvasInsetPercent, maximumCanvasInsetPercent);
}

void SarnProjectorState::createCopy()
{
    // The number is taken before the surface joins the list, from those already there.
    const SarnProjectorSurface surface =
        SarnProjectorSurface::canvas(nextNumber(surfaces, SarnProjectorSurfaceKind::Sarn));
    activeSurfaceID = surface.id;
    surfaces.prepend(surface);
}

void SarnProjectorState::createMask()
{
    const SarnProjectorSurface surface =
        SarnProjectorSurface::mask(nextNumber(surfaces, SarnProjectorSurfaceKind::Mask));
    activeSurfaceID = surface.id;
    surfaces.prepend(surface);
}

std::optional<QString> SarnProjectorState::duplicateSurface(const QString &id)
{
    const qsizetype position = positionOf(surfaces, id);
    if (position < 0)
        return std::nullopt;
    // A reference into the list, to be used only before the insert below, which can move the
    // elements.
    const SarnProjectorSurface &source = surfaces.at(position);
    SarnProjectorSurface copy =
        SarnProjectorSurface::ofKind(source.kind, nextNumber(surfaces, source.kind));
    copy.warp = source.warp;
    copy.color = source.color;
    activeSurfaceID = copy.id;
    // Inserting at the source's position pushes the source one place back, so the copy comes first
    // where the two overlap.
    surfaces.insert(position, copy);
    return activeSurfaceID;
}

void SarnProjectorState::selectSurface(const QString &id)
{
    // An unknown id keeps the current selection instead of leaving it pointing at nothing.
    if (positionOf(surfaces, id) >= 0)
        activeSurfaceID = id;
}

void SarnProjectorState::updateWarp(const QString &id, const SarnProjectorWarp &warp)
{
    const qsizetype position = positionOf(surfaces, id);
    if (position < 0)
        return;
    surfaces[position].warp = warp;
    activeSurfaceID = id;
}

void SarnProjectorState::resetSurface(const QString &id)
{
    const qsizetype position = positionOf(surfaces, id);
    if (position < 0)
        return;
    SarnProjectorSurface &surface = surfaces[position];
    // The preset depends on the surface's own number; its colour and place in the list stay.
    surface.warp = SarnProjectorWarp::preset(surface.index);
    activeSurfaceID = id;
}

void SarnProjectorState::removeSurface(const QString &id)
{
    const qsizetype position = positionOf(surfaces, id);
    if (position < 0 || !canRemove(surfaces.at(position)))
        return;
    const SarnProjectorSurfaceKind kind = surfaces.at(position).kind;
    // Works on a copy so that the refusal below can return with the state unchanged.
    Surfaces remaining = surfaces;
    remaining.removeIf([&](const SarnProjectorSurface &s) { return s.id == id; });
    // Ids are unique, so this only guards states built by hand with repeated ids: removing
    // every holder of the id must still leave a surface, and a canvas surface if one went.
    if (remaining.isEmpty() || (kind == SarnProjectorSurfaceKind::Sarn &&
                                countOf(remaining, SarnProjectorSurfaceKind::Sarn) == 0))
        return;
    surfaces = remaining;
    // The selection moves to the front surface only if the removed one held it; remaining is known
    // not to be empty here.
    if (activeSurfaceID == id)
        activeSurfaceID = surfaces.constFirst().id;
}

void SarnProjectorState::updateMaskColor(const QString &id, const QString &color)
{
    for (SarnProjectorSurface &surface : surfaces) {
        // The kind is part of the match: the id of a canvas surface changes neither a colour nor
        // the selection.
        if (surface.id == id && surface.kind == SarnProjectorSurfaceKind::Mask) {
            surface.color = normalizedMaskColor(color);
            activeSurfaceID = id;
            return;
        }
    }
}

void SarnProjectorState::reorderSurface(const QString &id, qsizetype to)
{
    const qsizetype from = positionOf(surfaces, id);
    if (from < 0 || to == from || to < 0 || to >= surfaces.size())
        return;
    // Taking the surface out closes the gap, so positions after it drop by one before it is put
    // back. The selection goes by id and needs no update.
    const SarnProjectorSurface surface = surfaces.takeAt(from);
    const qsizetype target = from < to ? to - 1 : to;
    surfaces.insert(std::clamp<qsizetype>(target, 0, surfaces.size()), surface);
}
