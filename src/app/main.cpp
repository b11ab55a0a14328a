// sarn-viewer: the main application. Start-up order: the web engine's flags, the application,
// the hand-over to a running instance, the standalone configuration, then the window's content
// and the window; files given on the command line or by a later launch go through the open-URL
// queue to the primary window.
#include "contentview.h"
#include "mainwindowloading.h"

#include <app/shell/appappearance.h>
#include <app/shell/appdelegate.h>
#include <app/shell/sarnfileurl.h>
#include <app/shell/singleinstance.h>
#include <app/shell/softwareupdatecontroller.h>
#include <chrome/plaintooltips.h>
#include <export/standaloneruntime.h>
#include <platform/unixsignalwatcher.h>
#include <runtime/engine/webengineenvironment.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

// The renderer's web view, the shared chrome and the main window are QML modules linked in
// statically.
#include <app/mainviewplugins.h>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"sarn-viewer"_s);
    QGuiApplication::setApplicationDisplayName(u"Sarn.Kelm"_s);
    QGuiApplication::setOrganizationName(u"Kelm"_s);
    QGuiApplication::setDesktopFileName(u"kelm.sarn.viewer"_s);

    const QList<QUrl> launchURLs = sarn::commandLineURLs(QCoreApplication::arguments());

    // A second launch hands its files (or a plain reopen) to the running instance and ends.
    SingleInstanceChannel instance;
    if (instance.forwardToRunningInstance(launchURLs))
        return 0;
    instance.listen();

    UnixSignalWatcher signalWatcher;

    const auto standaloneConfiguration = SarnStandaloneRuntime::bundledConfiguration();
    // The stored appearance, applied before the first window shows; it follows the store and
    // the desktop from then on.
    if (!standaloneConfiguration)
        SarnAppAppearance::shared();
    // The window's content outlives the engine that shows it.
    ContentView content(SarnPreferencesStore::shared(), standaloneConfiguration);

    // A termination request quits as the Quit command does: without unsaved edits at once,
    // with them after the save question, which the window shows (a second request asks again
    // rather than dropping the edits).
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &content,
                     &ContentView::quitApplication);
    // The desktop session asks before it ends: unsaved edits are asked about while the window
    // can still show the question, and "Cancel" (or a failed save) keeps the session going.
    // Without leave to ask there is no state to keep beyond the files themselves.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &content,
                     [&content](QSessionManager &manager) {
                         if (!content.hasUnsavedEdits() || !manager.allowsInteraction())
                             return;
                         const bool mayEnd = content.confirmSessionEnd();
                         manager.release();
                         if (!mayEnd)
                             manager.cancel();
                     });
    // Heard before the window is made, whose making runs the event loop: files handed over
    // meanwhile wait in the open-URL queue for the window.
    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstanceChannel::urlsReceived, &app,
                     [&delegate](const QList<QUrl> &urls) { delegate.openURLs(urls); });
    QObject::connect(&instance, &SingleInstanceChannel::reopenRequested, &app,
                     [&delegate] { delegate.shouldHandleReopen(); });

    // The files the application was started with are read while its window is made, and the
    // first goes to the page as soon as the page is ready.
    if (!launchURLs.isEmpty()) {
        delegate.openURLs(launchURLs);
        content.openLaunchFiles();
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    sarn::usePlainToolTips(engine);
    if (!sarn::loadMainWindow(engine, content))
        return 1;

    delegate.didFinishLaunching();
    if (!standaloneConfiguration)
        QTimer::singleShot(0, &app,
                           [] { SarnSoftwareUpdateController::shared().scheduleAutomaticProbe(); });

    return QGuiApplication::exec();
}
