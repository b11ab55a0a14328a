/*
 * Builds the settings sections once, ties the sources behind them to their change signals, and
 * hands itself to the window's QML as the `settings` property. The selected category is kept as an
 * enum and crosses to QML as raw text, translated through the category table both ways. present()
 * settles the category before it shows the window, so that the window comes up on the right
 * section.
 */
#include "settingswindow.h"

#include "appearancesettings.h"
#include "capturesettings.h"
#include "controlssettings.h"
#include "updatesettings.h"

#include <app/shell/appappearance.h>
#include <app/shell/softwareupdatecontroller.h>
#include <editor/externalcontrol/externalcontrolsessions.h>
#include <input/externalcontrolinputs.h>
#include <remote/phoneremote.h>
#include <settings/preferencesstore.h>

#include <QQuickWindow>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

// Members initialise in the order the header declares them, so the remote, both channels and the
// session binds must stay declared ahead of m_controls, which is given them.
SarnSettingsWindow::SarnSettingsWindow(SarnPreferencesStore &preferences,
                                       const SarnAppAppearance &appearance,
                                       SarnSoftwareUpdateController &updates,
                                       ExternalControlInputs &inputs, SarnPhoneRemote &remote,
                                       QObject *parent)
    : QObject(parent)
    , m_appAppearance(appearance)
    , m_appearance(new SarnAppearanceSettings(preferences, appearance, this))
    , m_capture(new SarnCaptureSettings(preferences, this))
    , m_update(new SarnUpdateSettings(updates, SarnPageOpener::desktop(), this))
    , m_remote(new SarnRemoteSettings(remote, this))
    , m_midiChannel(inputs, SarnExternalControlSourceKind::Midi)
    , m_gamepadChannel(inputs, SarnExternalControlSourceKind::Gamepad)
    , m_controls(
          new SarnControlsSettings(m_remote, m_midiChannel, m_gamepadChannel, m_sessionBinds, this))
    , m_window(u"qrc:/qt/qml/Sarn/Settings/SettingsWindow.qml"_s,
               {{u"settings"_s, QVariant::fromValue(static_cast<QObject *>(this))}})
{
    connect(&appearance, &SarnAppAppearance::isDarkChanged, this,
            &SarnSettingsWindow::isDarkChanged);
    // Sessions, devices and their status change outside the controls section, so each of these
    // signals is passed on as the section's own `changed`.
    connect(&ExternalControlSessions::shared(), &ExternalControlSessions::changed, m_controls,
            &SarnControlsSettings::changed);
    connect(&inputs, &ExternalControlInputs::devicesChanged, m_controls,
            &SarnControlsSettings::changed);
    connect(&inputs, &ExternalControlInputs::statusChanged, m_controls,
            &SarnControlsSettings::changed);
}

SarnSettingsWindow::~SarnSettingsWindow() = default;

SarnSettingsWindow &SarnSettingsWindow::shared()
{
    static SarnSettingsWindow window(SarnPreferencesStore::shared(), SarnAppAppearance::shared(),
                                     SarnSoftwareUpdateController::shared(),
                                     ExternalControlInputs::shared(), SarnPhoneRemote::shared());
    return window;
}

QVariantList SarnSettingsWindow::categories() const
{
    QVariantList list;
    // The enum value is left out of the map; rawValue is the key that selectCategory() takes back.
    for (const SarnSettingsCategoryInfo &info : sarn::allSettingsCategories())
        list.append(QVariantMap{{u"rawValue"_s, info.rawValue},
                                {u"label"_s, info.label},
                                {u"title"_s, info.title},
                                {u"heading"_s, info.heading},
                                {u"symbol"_s, info.symbol},
                                {u"itemWidth"_s, info.itemWidth}});
    return list;
}

QString SarnSettingsWindow::selectedCategory() const
{
    return sarn::settingsCategoryInfo(m_selected).rawValue;
}

void SarnSettingsWindow::selectCategory(const QString &rawValue)
{
    const std::optional<SarnSettingsCategory> category =
        sarn::settingsCategoryFromRawValue(rawValue);
    // Selecting the current category again emits nothing, so a binding that writes the value back
    // comes to rest here.
    if (!category || *category == m_selected)
        return;
    m_selected = *category;
    Q_EMIT selectedCategoryChanged();
}

bool SarnSettingsWindow::isDark() const
{
    return m_appAppearance.isDark();
}

void SarnSettingsWindow::present(QQmlEngine &engine, std::optional<SarnSettingsCategory> category)
{
    // window() is null before the first successful present and again once the window is deleted,
    // as a QPointer holds it; both count as not shown.
    const bool isShown = m_window.window() && m_window.window()->isVisible();
    if (!category && !isShown)
        category = SarnSettingsCategory::Appearance;
    // Taking the way through selectCategory() gives QML the same change signal as a choice made in
    // the selector.
    if (category)
        selectCategory(sarn::settingsCategoryInfo(*category).rawValue);
    m_window.present(engine);
}
