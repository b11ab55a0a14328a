#include "desktopcolorscheme.h"

#include <QColor>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDesktopColorScheme, "kelm.sarn.viewer.desktop-color-scheme")

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

// The portal wraps the value once in ReadOne and twice in the older Read.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

namespace sarn {

std::optional<bool> prefersDarkFromPortalColorScheme(const QVariant &colorScheme)
{
    const QVariant value = unwrapped(colorScheme);
    if (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int)
        return std::nullopt;
    switch (value.toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

std::optional<bool> prefersDarkFromKdeGlobals(const QString &kdeglobalsPath)
{
    if (!QFileInfo(kdeglobalsPath).isFile())
        return std::nullopt;
    const QSettings globals(kdeglobalsPath, QSettings::IniFormat);
    // Three numbers, which QSettings reads as a list.
    const QStringList parts = globals.value(u"Colors:Window/BackgroundNormal"_s).toStringList();
    if (parts.size() != 3)
        return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool isNumber = false;
        channels[i] = parts[i].trimmed().toInt(&isNumber);
        if (!isNumber || channels[i] < 0 || channels[i] > 255)
            return std::nullopt;
    }
    return QColor(channels[0], channels[1], channels[2]).lightness() < 128;
}

} // namespace sarn

SarnDesktopColorScheme &SarnDesktopColorScheme::shared()
{
    static SarnDesktopColorScheme scheme(
        QDBusConnection::sessionBus(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(u"kdeglobals"_s),
        QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    return scheme;
}

SarnDesktopColorScheme::SarnDesktopColorScheme(const QDBusConnection &bus,
                                               const QString &kdeglobalsPath, bool fallbackDark,
                                               QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_kdeglobalsPath(kdeglobalsPath)
    , m_fallbackDark(fallbackDark)
    , m_prefersDark(fallbackDark)
{
    if (!m_bus.isConnected()) {
        readKdeGlobals();
        return;
    }
    m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                  SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    readPortal(u"ReadOne"_s);
}

void SarnDesktopColorScheme::readPortal(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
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
                    qCDebug(lcDesktopColorScheme) << "No portal answer:" << reply.error().message();
                    return readKdeGlobals();
                }
                const std::optional<bool> dark =
                    sarn::prefersDarkFromPortalColorScheme(reply.value().variant());
                if (dark)
                    setPrefersDark(*dark);
                else
                    readKdeGlobals();
            });
}

void SarnDesktopColorScheme::readKdeGlobals()
{
    if (const std::optional<bool> dark = sarn::prefersDarkFromKdeGlobals(m_kdeglobalsPath))
        setPrefersDark(*dark);
}

void SarnDesktopColorScheme::portalSettingChanged(const QString &nameSpace, const QString &key,
                                                  const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    // "No preference" returns to what the application started with.
    setPrefersDark(
        sarn::prefersDarkFromPortalColorScheme(value.variant()).value_or(m_fallbackDark));
}

void SarnDesktopColorScheme::setPrefersDark(bool dark)
{
    if (m_prefersDark == dark)
        return;
    m_prefersDark = dark;
    Q_EMIT prefersDarkChanged();
}
