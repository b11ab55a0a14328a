#include "unixsignalwatcher.h"

#include <runtime/webengineenvironment.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sarn-viewer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sarn Viewer"));
    QGuiApplication::setOrganizationName(QStringLiteral("Kelm"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelm.sarn.viewer"));

    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app,
                     &QGuiApplication::quit);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Sarn/Viewer/Main.qml")));
    return QGuiApplication::exec();
}
