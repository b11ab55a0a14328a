// Whether the desktop asks for dark applications. Every desktop's portal backend answers the
// freedesktop "color-scheme" setting and announces its changes; where no portal answers, KDE's
// colour scheme in kdeglobals decides by the lightness of its window colour. With neither, the
// answer is whatever the application's palette was when the answer was first made, so a
// platform theme that already colours the palette dark still counts. The answer follows the
// desktop while the application runs.
#pragma once

#include "desktopportalsetting.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace sarn {

// The portal's "color-scheme": 1 prefers dark, 2 prefers light; 0 (no preference) and anything
// else say nothing.
std::optional<bool> prefersDarkFromPortalColorScheme(const QVariant &colorScheme);
// KDE's [Colors:Window] BackgroundNormal ("r,g,b"): dark when its lightness is below half.
std::optional<bool> prefersDarkFromKdeGlobals(const QString &kdeglobalsPath);

} // namespace sarn

class SarnDesktopColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY prefersDarkChanged)

public:
    // The desktop's answer over the session bus, with kdeglobals under the user's configuration
    // folder as the fallback.
    static SarnDesktopColorScheme &shared();

    // bus: where the portal is asked; kdeglobalsPath: the fallback's file; fallbackDark: the
    // answer while neither has said anything.
    SarnDesktopColorScheme(const QDBusConnection &bus, const QString &kdeglobalsPath,
                           bool fallbackDark, QObject *parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }

Q_SIGNALS:
    void prefersDarkChanged();

private:
    void readKdeGlobals();
    void setPrefersDark(bool dark);

    DesktopPortalSetting m_portal;
    QString m_kdeglobalsPath;
    bool m_fallbackDark;
    bool m_prefersDark;
};
