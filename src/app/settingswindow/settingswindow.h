// The settings window: one per process, with the category selector and the four sections. Any
// window's command opens it (or raises it) on the category it asks for; the sections read and
// write the one preference store, so every open window sees a change at once.
#pragma once

#include "appearancesettings.h"
#include "capturesettings.h"
#include "controlsources.h"
#include "controlssettings.h"
#include "externalcontrolchannel.h"
#include "sessionbindssource.h"
#include "settingscategory.h"
#include "singlewindow.h"
#include "updatesettings.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ExternalControlInputs;
class SarnPhoneRemote;
class QQmlEngine;
class SarnAppAppearance;
class SarnPreferencesStore;
class SarnSoftwareUpdateController;

class SarnSettingsWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per process.")
    // clang-format off
    // [{rawValue, label, title, heading, symbol, itemWidth}] in the selector's order.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE selectCategory
               NOTIFY selectedCategoryChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(SarnAppearanceSettings *appearance READ appearance CONSTANT)
    Q_PROPERTY(SarnCaptureSettings *capture READ capture CONSTANT)
    Q_PROPERTY(SarnUpdateSettings *update READ update CONSTANT)
    Q_PROPERTY(SarnControlsSettings *controls READ controls CONSTANT)
    // clang-format on

public:
    // All of them must outlive the window.
    SarnSettingsWindow(SarnPreferencesStore &preferences, const SarnAppAppearance &appearance,
                       SarnSoftwareUpdateController &updates, ExternalControlInputs &inputs,
                       SarnPhoneRemote &remote, QObject *parent = nullptr);
    ~SarnSettingsWindow() override;

    // The process's one window over the shared store, appearance and update controller.
    static SarnSettingsWindow &shared();

    QVariantList categories() const;
    QString selectedCategory() const;
    // An unknown raw value changes nothing.
    void selectCategory(const QString &rawValue);
    bool isDark() const;
    SarnAppearanceSettings *appearance() const { return m_appearance; }
    SarnCaptureSettings *capture() const { return m_capture; }
    SarnUpdateSettings *update() const { return m_update; }
    SarnControlsSettings *controls() const { return m_controls; }

    // Shows the window (made with the engine of the first caller) or raises it. A category
    // given selects it; without one a window that was closed opens on Appearance again and an
    // open one keeps its section.
    void present(QQmlEngine &engine, std::optional<SarnSettingsCategory> category = {});
    SarnSingleWindow &window() { return m_window; }

Q_SIGNALS:
    void selectedCategoryChanged();
    void isDarkChanged();

private:
    const SarnAppAppearance &m_appAppearance;
    SarnAppearanceSettings *m_appearance;
    SarnCaptureSettings *m_capture;
    SarnUpdateSettings *m_update;
    SarnRemoteSettings *m_remote;
    SarnExternalControlChannel m_midiChannel;
    SarnExternalControlChannel m_gamepadChannel;
    SarnOpenSessionBinds m_sessionBinds;
    SarnControlsSettings *m_controls;
    SarnSettingsCategory m_selected = SarnSettingsCategory::Appearance;
    SarnSingleWindow m_window;
};
