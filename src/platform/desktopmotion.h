// Whether the desktop asks applications to reduce motion. GNOME says so with its interface
// setting "enable-animations" (read through the desktop portal, which every desktop's portal
// backend answers and announces changes of); KDE with an animation speed of zero in kdeglobals,
// read when the portal has no answer. The answer starts as "full motion" and follows the desktop
// while the application runs.
#pragma once

#include "desktopportalsetting.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace sarn {

// GNOME's "enable-animations": false asks for reduced motion; anything but a boolean says nothing.
std::optional<bool> reduceMotionFromGnomeAnimations(const QVariant &enableAnimations);
// KDE's "AnimationDurationFactor" in the [KDE] group: 0 turns animations off.
std::optional<bool> reduceMotionFromKdeGlobals(const QString &kdeglobalsPath);

} // namespace sarn

class SarnDesktopMotion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    // The desktop's answer over the session bus, with kdeglobals under the user's configuration
    // folder as the fallback.
    static SarnDesktopMotion &shared();

    // bus: where the portal is asked; kdeglobalsPath: the fallback's file.
    SarnDesktopMotion(const QDBusConnection &bus, const QString &kdeglobalsPath,
                      QObject *parent = nullptr);

    bool reduceMotion() const { return m_reduceMotion; }

Q_SIGNALS:
    void reduceMotionChanged();

private:
    void readKdeGlobals();
    void setReduceMotion(bool reduce);

    DesktopPortalSetting m_portal;
    QString m_kdeglobalsPath;
    bool m_reduceMotion = false;
};
