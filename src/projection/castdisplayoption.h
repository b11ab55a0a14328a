// The displays the frame mirror can be cast to. A screen is described by value (its connector
// name, its model, its place on the desktop and its pixel ratio) so the choice can be worked out
// and tested without screens; the window layer describes its real screens this way.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

struct SarnScreenDescription
{
    // The output's connector ("HDMI-1", "DP-2"): stable while the display stays on its port.
    QString name;
    QString manufacturer;
    QString model;
    QRect geometry;
    QRect availableGeometry;
    double devicePixelRatio = 1;

    bool operator==(const SarnScreenDescription &) const = default;
};

struct SarnCastDisplayOption
{
    // "screen-" and the connector name; the screen's frame and scale for a screen without one.
    QString id;
    // What the row says: the model with the connector, the connector alone, or "Display N".
    QString title;
    // The size in pixels, "3024 x 1964".
    QString detail;

    bool operator==(const SarnCastDisplayOption &) const = default;
};

namespace sarn {

QString castDisplayID(const SarnScreenDescription &screen);

// False for the reference screen itself, and for a screen that mirrors it (the same frame,
// usable area and scale).
bool isCastCandidate(const SarnScreenDescription &screen, const SarnScreenDescription &reference);

// The screens the mirror may go to, in the desktop's order: every screen but the one showing the
// editor (reference) and those mirroring it; without a reference, every screen when there are at
// least two, else none.
QList<SarnScreenDescription>
castCandidateScreens(const QList<SarnScreenDescription> &screens,
                     const std::optional<SarnScreenDescription> &reference);

// One option per candidate, numbered from 1 for the titles of screens without a name.
QList<SarnCastDisplayOption> castDisplayOptions(const QList<SarnScreenDescription> &candidates);

} // namespace sarn
