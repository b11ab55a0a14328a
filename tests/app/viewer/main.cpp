// The main window's GUI tests run in one application with the web engine started once, on a
// private settings file so nothing of the user's or other tests' state leaks in, and local-only,
// as the default build runs, whatever service the build or the shell names.
#include <account/accountservices.h>
#include <app/mainviewplugins.h>
#include <runtime/engine/webengineenvironment.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // A fake camera, so that a page the camera is granted to gets a stream on a machine with
    // none, and one it is refused to gets an error.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.append(" --use-fake-device-for-media-stream"));
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KelmTests"));
    QCoreApplication::setApplicationName(QStringLiteral("viewer-window-tests"));
    SarnAccountServices::install(nullptr);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
