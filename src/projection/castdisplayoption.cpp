/*
 * Picks the screens a mirror can be sent to and describes each as a row for a list.
 * castCandidateScreens filters the desktop's screens through isCastCandidate, and
 * castDisplayOptions turns the result into options whose ids come from castDisplayID. The
 * functions work only on the descriptions they are given and keep no state between calls.
 */
#include "castdisplayoption.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Halves away from zero.
qint64 roundedPixels(double value)
{
    return qint64(std::round(value));
}

} // namespace

QString sarn::castDisplayID(const SarnScreenDescription &screen)
{
    if (!screen.name.isEmpty())
        return u"screen-"_s + screen.name;
    const QRect &frame = screen.geometry;
    // A nameless 1920 x 1080 screen at the origin with ratio 1.25 gives
    // "frame-0-0-1920-1080-1.25", so moving or rescaling it changes its id.
    return u"frame-%1-%2-%3-%4-%5"_s.arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(QString::number(screen.devicePixelRatio, 'f', 2));
}

bool sarn::isCastCandidate(const SarnScreenDescription &screen,
                           const SarnScreenDescription &reference)
{
    if (!screen.name.isEmpty() && !reference.name.isEmpty())
        return screen.name != reference.name;
    // With a name missing on either side, a difference in frame, usable area or scale is enough to
    // make a candidate.
    return !(screen.geometry == reference.geometry &&
             screen.availableGeometry == reference.availableGeometry &&
             screen.devicePixelRatio == reference.devicePixelRatio);
}

QList<SarnScreenDescription>
sarn::castCandidateScreens(const QList<SarnScreenDescription> &screens,
                           const std::optional<SarnScreenDescription> &reference)
{
    if (!reference)
        return screens.size() >= 2 ? screens : QList<SarnScreenDescription>();
    QList<SarnScreenDescription> candidates;
    for (const SarnScreenDescription &screen : screens)
        if (isCastCandidate(screen, *reference))
            candidates << screen;
    return candidates;
}

QList<SarnCastDisplayOption>
sarn::castDisplayOptions(const QList<SarnScreenDescription> &candidates)
{
    QList<SarnCastDisplayOption> options;
    // The index runs over named screens too: a nameless screen in third place is "Display 3".
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const SarnScreenDescription &screen = candidates[index];
        SarnCastDisplayOption option;
        option.id = castDisplayID(screen);
        const QString model = screen.model.trimmed();
        if (!model.isEmpty() && !screen.name.isEmpty())
            option.title = model + u" ("_s + screen.name + u")"_s;
        else if (!model.isEmpty() || !screen.name.isEmpty())
            option.title = model.isEmpty() ? screen.name : model;
        else
            option.title = u"Display "_s + QString::number(index + 1);
        // The geometry is in device-independent pixels: 1512 x 982 at ratio 2 reads "3024 x 1964".
        option.detail =
            QString::number(roundedPixels(screen.geometry.width() * screen.devicePixelRatio)) +
            u" x "_s +
            QString::number(roundedPixels(screen.geometry.height() * screen.devicePixelRatio));
        options << option;
    }
    return options;
}
