#include "desktopmotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDesktopMotion, "kelm.sarn.viewer.desktop-motion")

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString gnomeInterface = u"org.gnome.desktop.interface"_s;
const QString animationsKey = u"enable-animations"_s;

// The portal wraps the value once in ReadOne and twice in the older Read.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

namespace sarn {

std::optional<bool> reduceMotionFromGnomeAnimations(const QVariant &enableAnimations)
{
    const QVariant value = unwrapped(enableAnimations);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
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
    , m_bus(bus)
    , m_kdeglobalsPath(kdeglobalsPath)
{
    if (!m_bus.isConnected()) {
        readKdeGlobals();
        return;
    }
    m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                  SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    readPortal(u"ReadOne"_s);
}

void SarnDesktopMotion::readPortal(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << gnomeInterface << animationsKey;
    // Asked without waiting: a desktop without a portal must not hold the window up.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError()) {
                    // Portals before version 2 know only Read.
                    if (method == u"ReadOne"_s && reply.error().type() == QDBusError::UnknownMethod)
                        return readPortal(u"Read"_s);
                    qCDebug(lcDesktopMotion) << "No portal answer:" << reply.error().message();
                    return readKdeGlobals();
                }
                const std::optional<bool> reduce =
                    sarn::reduceMotionFromGnomeAnimations(reply.value().variant());
                if (reduce)
                    setReduceMotion(*reduce);
                else
                    readKdeGlobals();
            });
}

void SarnDesktopMotion::readKdeGlobals()
{
    if (const std::optional<bool> reduce = sarn::reduceMotionFromKdeGlobals(m_kdeglobalsPath))
        setReduceMotion(*reduce);
}

void SarnDesktopMotion::portalSettingChanged(const QString &nameSpace, const QString &key,
                                             const QDBusVariant &value)
{
    if (nameSpace != gnomeInterface || key != animationsKey)
        return;
    if (const std::optional<bool> reduce = sarn::reduceMotionFromGnomeAnimations(value.variant()))
        setReduceMotion(*reduce);
}

void SarnDesktopMotion::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    Q_EMIT reduceMotionChanged();
}
