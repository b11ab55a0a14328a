/*
 * Settles one reduce-motion flag from GNOME's animation switch, read through the portal, or else
 * from KDE's animation speed in kdeglobals. The portal's signals are connected before read() is
 * called, and a verdict from either source goes through setReduceMotion(), which emits only when
 * the flag really changes. Input that cannot be judged yields nullopt and leaves the flag alone.
 */
#include "desktopmotion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString gnomeInterface = u"org.gnome.desktop.interface"_s;
const QString animationsKey = u"enable-animations"_s;

} // namespace

namespace sarn {

std::optional<bool> reduceMotionFromGnomeAnimations(const QVariant &enableAnimations)
{
    const QVariant value = unwrappedPortalValue(enableAnimations);
    // Only a real boolean counts, since toBool() would turn numbers and strings into an answer as
    // well.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    // The setting says animations are on, the result says motion is reduced, hence the inversion.
    return !value.toBool();
}

std::optional<bool> reduceMotionFromKdeGlobals(const QString &kdeglobalsPath)
{
    if (!QFileInfo(kdeglobalsPath).isFile())
        return std::nullopt;
    const QSettings globals(kdeglobalsPath, QSettings::IniFormat);
    const QVariant factor = globals.value(u"KDE/AnimationDurationFactor"_s);
    bool isNumber = false;
    const double value = factor.toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // A factor of 0 reduces motion; 0.5 merely shortens animations and gives false.
    return value <= 0;
}

} // namespace sarn

SarnDesktopMotion &SarnDesktopMotion::shared()
{
    static SarnDesktopMotion motion(
        QDBusConnection::sessionBus(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(u"kdeglobals"_s));
    return motion;
}

SarnDesktopMotion::SarnDesktopMotion(const QDBusConnection &bus, const QString &kdeglobalsPath,
                                     QObject *parent)
    : QObject(parent)
    , m_portal(bus, gnomeInterface, animationsKey)
    , m_kdeglobalsPath(kdeglobalsPath)
{
    connect(&m_portal, &DesktopPortalSetting::answered, this, [this](const QVariant &value) {
        if (const std::optional<bool> reduce = sarn::reduceMotionFromGnomeAnimations(value))
            setReduceMotion(*reduce);
        else
            readKdeGlobals();
    });
    connect(&m_portal, &DesktopPortalSetting::unanswered, this, &SarnDesktopMotion::readKdeGlobals);
    // An unusable change keeps the current flag and does not consult kdeglobals, unlike an
    // unusable answer above.
    connect(&m_portal, &DesktopPortalSetting::changed, this, [this](const QVariant &value) {
        if (const std::optional<bool> reduce = sarn::reduceMotionFromGnomeAnimations(value))
            setReduceMotion(*reduce);
    });
    if (!m_portal.read())
        readKdeGlobals();
}

void SarnDesktopMotion::readKdeGlobals()
{
    if (const std::optional<bool> reduce = sarn::reduceMotionFromKdeGlobals(m_kdeglobalsPath))
        setReduceMotion(*reduce);
}

void SarnDesktopMotion::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    Q_EMIT reduceMotionChanged();
}
