// sarn-player: the standalone player. Start-up order: the web engine's flags, the application,
// the hand-over to a running player, the model, the packages given on the command line (the last
// one's view and page made), then the window. Packages handed over by a later launch are loaded
// in the order they came; the last one stays shown. A loaded package is shown in the editor's
// own main view in standalone mode.
#include "playercommands.h"
#include "playericonprovider.h"
#include "playerlog.h"
#include "playermainview.h"
#include "playermodel.h"

#include <app/contentview.h>
#include <app/mainwindowloading.h>
#include <app/shell/sarnfileurl.h>
#include <app/shell/singleinstance.h>
#include <chrome/plaintooltips.h>
#include <platform/programname.h>
#include <platform/unixsignalwatcher.h>
#include <runtime/editorclock.h>
#include <runtime/engine/webengineenvironment.h>
#include <settings/preferencesstore.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

// The editor's main view and its parts, and the player's own views.
#include <app/mainviewplugins.h>
Q_IMPORT_QML_PLUGIN(Sarn_PlayerPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// The player's own socket, beside the editor's in the user's private runtime folder.
QString playerServerName()
{
    const QString name = u"kelm.sarn.player-"_s + QString::number(::getuid());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? name : folder + u'/' + name;
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::prepareWebEngine();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"sarn-player"_s);
    QGuiApplication::setApplicationDisplayName(sarn::playerProgramName);
    // What the editor's shared code tells the user names the player.
    sarn::setProgramName(sarn::playerProgramName);
    QGuiApplication::setOrganizationName(u"Kelm"_s);
    QGuiApplication::setDesktopFileName(u"kelm.sarn.player"_s);

    const QList<QUrl> launchURLs = sarn::commandLineURLs(QCoreApplication::arguments());

    // A second launch hands its packages to the running player and ends.
    SingleInstanceChannel instance(playerServerName(), EditorClock::system());
    if (instance.forwardToRunningInstance(launchURLs))
        return 0;
    instance.listen();

    // A termination request (a logout, Ctrl+C) quits as the Quit command does; the player has
    // no edits to ask about.
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);

    SarnPlayerModel model(QCoreApplication::applicationDirPath(),
                          PlayerIconProvider::defaultIcon());
    PlayerMainView mainView(model, SarnPreferencesStore::shared());
    PlayerCommands commands(model);

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    sarn::usePlainToolTips(engine);
    engine.addImageProvider(u"sarnplayer"_s, new PlayerIconProvider(model));
    engine.setInitialProperties({{u"model"_s, QVariant::fromValue(&model)},
                                 {u"mainView"_s, QVariant::fromValue(&mainView)},
                                 {u"commands"_s, QVariant::fromValue(&commands)}});

    // URLs handed over by later launches load in the order they came, from here on.
    const auto open = [&model](const QList<QUrl> &urls) {
        for (const QUrl &url : urls)
            model.loadPackage(url);
    };
    QObject::connect(&instance, &SingleInstanceChannel::urlsReceived, &model, open);
    // A plain second launch brings the window forward.
    QObject::connect(&instance, &SingleInstanceChannel::reopenRequested, &model, [&engine] {
        if (auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0)))
            window->requestActivate();
    });

    // The package the player was started with is read before the window is made, as the editor
    // reads the file it was started with: its view's page is asked for and its document read
    // now, so the page loads while the window's QML is read and made.
    model.loadLaunchPackages(launchURLs);
    if (ContentView *content = mainView.content()) {
        content->prepareCanvas(engine);
        content->openLaunchFiles();
    }
    const QUrl window(u"qrc:/qt/qml/Sarn/Player/PlayerWindow.qml"_s);
    sarn::loadTypesWhileTheEventLoopRuns(engine, window);
    if (mainView.content())
        sarn::loadTypesWhileTheEventLoopRuns(
            engine, QUrl(u"qrc:/qt/qml/Sarn/Viewer/MainWindowContent.qml"_s));
    engine.load(window);
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &mainView, &PlayerMainView::dismantle);
    qCInfo(lcPlayer) << "player started";

    return QGuiApplication::exec();
}
