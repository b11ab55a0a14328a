#include "applicationcommands.h"

#include <app/settingswindow/aboutpanel.h>
#include <app/settingswindow/settingswindow.h>
#include <app/shell/commandregistry.h>
#include <app/shell/softwareupdatecontroller.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

ApplicationCommands::ApplicationCommands(WindowCommandRegistry &commands, bool isStandaloneMode,
                                         const WindowQmlEngine &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    using C = WindowCommand;
    const WindowCommandRegistry::Gate notStandalone = [isStandaloneMode] {
        return !isStandaloneMode;
    };

    // The application's settings window, on the section the command names; one for all
    // windows.
    const auto presentSettings = [this](std::optional<SarnSettingsCategory> category) {
        if (QQmlEngine *qml = m_window.windowQmlEngine())
            SarnSettingsWindow::shared().present(*qml, category);
    };
    commands.add(C::Settings, {notStandalone},
                 [presentSettings](const QUrl &) { presentSettings(std::nullopt); });
    // The capture settings, in a standalone package too: where its captures go and their formats.
    commands.add(C::ExportSettings, {}, [presentSettings](const QUrl &) {
        presentSettings(SarnSettingsCategory::CaptureAndFiles);
    });

    // The application's. An exported package names itself in its own about panel.
    commands.add(C::About, {}, [this, isStandaloneMode](const QUrl &) {
        QQmlEngine *qml = m_window.windowQmlEngine();
        if (isStandaloneMode || !qml)
            Q_EMIT aboutRequested();
        else
            SarnAboutPanel::shared().present(*qml);
    });
    SarnSoftwareUpdateController &updates = SarnSoftwareUpdateController::shared();
    commands.add(C::CheckForUpdates,
                 {notStandalone, [&updates] { return updates.canCheckForUpdates(); }},
                 [&updates](const QUrl &) { updates.checkForUpdates(); });
    if (isStandaloneMode)
        return;
    // The menus show "Check for Updates..." enabled while the updater can check.
    connect(&updates, &SarnSoftwareUpdateController::canCheckForUpdatesChanged, &commands,
            &WindowCommandRegistry::refresh);
    // The updater never installs anything: a found update only offers its page.
    connect(&updates, &SarnSoftwareUpdateController::userCheckFinished, this,
            [this](const std::optional<SarnAvailableUpdate> &update,
                   const std::optional<QString> &errorMessage) {
                const QString version = SarnSoftwareUpdateController::versionDescription(
                    SarnAppVersionTexts::ofThisBuild());
                if (errorMessage)
                    Q_EMIT updateCheckFinished(u"Update check failed"_s, *errorMessage, {});
                else if (update)
                    Q_EMIT updateCheckFinished(
                        u"Sarn.Kelm "_s + update->displayVersion + u" is available"_s,
                        u"You have "_s + version + u"."_s,
                        update->downloadURL.value_or(update->releaseNotesURL.value_or(QUrl())));
                else
                    Q_EMIT updateCheckFinished(
                        u"You're up to date"_s,
                        u"Sarn.Kelm "_s + version + u" is the newest version."_s, {});
            });
}
