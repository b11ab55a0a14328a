/*
 * Settles one dark-or-light flag from the portal's answer, with KDE's window colour as the second
 * source. The constructor connects the portal's signals before it calls read(), and both sources
 * store their verdict through setPrefersDark(), which emits the change. The parsing functions keep
 * no state and return nullopt for input they cannot judge, which leaves the next step to the
 * caller.
 */
#include "desktopcolorscheme.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

} // namespace

namespace sarn {

std::optional<bool> prefersDarkFromPortalColorScheme(const QVariant &colorScheme)
{
    const QVariant value = unwrappedPortalValue(colorScheme);
    // Checked by type because toUInt() would also convert other types, such as the string "1".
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
    // A missing key gives an empty list and ends here too.
    if (parts.size() != 3)
        return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool isNumber = false;
        channels[i] = parts[i].trimmed().toInt(&isNumber);
        if (!isNumber || channels[i] < 0 || channels[i] > 255)
            return std::nullopt;
    }
    // Lightness is the mean of the largest and smallest channel: 35,38,41 gives 38, so dark;
    // 239,240,241 gives 240, so light.
    return QColor(channels[0], channels[1], channels[2]).lightness() < 128;
}

} // namespace sarn

SarnDesktopColorScheme &SarnDesktopColorScheme::shared()
{
    // Built on the first call, which fixes the fallback: later palette changes do not alter it.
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
    , m_portal(bus, appearanceNamespace, colorSchemeKey)
    , m_kdeglobalsPath(kdeglobalsPath)
    , m_fallbackDark(fallbackDark)
    , m_prefersDark(fallbackDark)
{
    // An answer without a preference still lets kdeglobals decide, whereas a later change to none
    // goes straight to m_fallbackDark.
    connect(&m_portal, &DesktopPortalSetting::answered, this, [this](const QVariant &value) {
        if (const std::optional<bool> dark = sarn::prefersDarkFromPortalColorScheme(value))
            setPrefersDark(*dark);
        else
            readKdeGlobals();
    });
    connect(&m_portal, &DesktopPortalSetting::unanswered, this,
            &SarnDesktopColorScheme::readKdeGlobals);
    // "No preference" returns to what the application started with.
    connect(&m_portal, &DesktopPortalSetting::changed, this, [this](const QVariant &value) {
        setPrefersDark(sarn::prefersDarkFromPortalColorScheme(value).value_or(m_fallbackDark));
    });
    if (!m_portal.read())
        readKdeGlobals();
}

// When the file gives no verdict, the flag keeps its present value, which is fallbackDark at the
// start.
void SarnDesktopColorScheme::readKdeGlobals()
{
    if (const std::optional<bool> dark = sarn::prefersDarkFromKdeGlobals(m_kdeglobalsPath))
        setPrefersDark(*dark);
}

void SarnDesktopColorScheme::setPrefersDark(bool dark)
{
    if (m_prefersDark == dark)
        return;
    // Stored before the signal, so a slot that calls prefersDark() reads the new value.
    m_prefersDark = dark;
    Q_EMIT prefersDarkChanged();
}
