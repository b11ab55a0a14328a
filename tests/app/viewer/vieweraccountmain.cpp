// The account and home GUI tests run one window against the service stand-in, started here on
// 127.0.0.1 before any window exists, with the device credential kept in memory (the keyring has
// tests of its own), no browser, and every setting in private folders.
#include "support/recordedpages.h"
#include "vieweraccounttesting.h"

#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/authcredentialstore.h>
#include <app/mainviewplugins.h>
#include <platform/desktopnotifications.h>
#include <runtime/engine/webengineenvironment.h>
#include <service/serviceclock.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>
Q_IMPORT_QML_PLUGIN(Sarn_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_CreatePlugin)

namespace sarn::test {

SarnServiceStandIn *accountStandIn = nullptr;
QString accountSettingsFolder;
PrivateSessionBus *accountNotificationBus = nullptr;

} // namespace sarn::test

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    sarn::test::accountSettingsFolder = settings.path();
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KelmTests"));
    QCoreApplication::setApplicationName(QStringLiteral("viewer-account-tests"));
    SarnServiceStandIn standIn;
    if (!standIn.start())
        qFatal("the service stand-in could not listen on 127.0.0.1");
    sarn::test::accountStandIn = &standIn;
    // Every window's home loads the gallery as it appears: it finds one from the start.
    standIn.seedGallery(QStringLiteral(SARN_SOURCE_DIR "/resources/samples"), 150);
    SarnServiceSettings services;
    services.serviceURL = standIn.baseURL();
    services.authURL = standIn.baseURL();
    services.siteURL = standIn.baseURL().toString();
    services.desktopKey = QStringLiteral("viewer-tests");
    SarnAccountServices::install(std::make_unique<SarnAccountServices>(
        services, std::make_unique<MemoryCredentialStore>(), SarnServiceClock::system()));
    // The windows' desktop notices go to a bus of the tests' own, never to the desktop's.
    sarn::test::PrivateSessionBus notificationBus;
    if (notificationBus.address().isEmpty())
        qFatal("dbus-daemon could not start a bus for the desktop notices");
    sarn::test::accountNotificationBus = &notificationBus;
    SarnDesktopNotifications::install(std::make_unique<SarnDesktopNotifications>(
        notificationBus.connect(QStringLiteral("application-notices"))));
    // No test opens the desktop's browser; the Google sign-in's test plays it.
    static sarn::test::RecordedPages refused(false);
    SarnAccountServices::shared()->auth().setURLOpener(refused);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SarnAccountServices::install(nullptr);
    SarnDesktopNotifications::install(nullptr);
    return result;
}
