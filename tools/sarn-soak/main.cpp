// sarn-soak-driver: the real main window, composed as sarn-viewer composes it, driven for a set
// time by random user actions through real input events (see soakdriver.h); the sarn-soak
// script runs it under its own X server and counts its crashes.
//
//   sarn-soak-driver --minutes N [--seed S] [--work DIR] [--actions A,B] [--capture-engine E]
//                    [--sign-in] [--inject-freeze]
//   sarn-soak-driver --sign-in-only [--work DIR]
//   sarn-soak-driver --export-standalone OUT.zip --sample FILE.sarn
//
// Its settings, data and the copies of the samples it opens and saves live in a private folder
// (DIR, or a temporary one). The phone remote listens on loopback only.
#include "soakcontext.h"
#include "soakcrashnote.h"
#include "soakdocumentactions.h"
#include "soakdriver.h"
#include "soakexport.h"

#include <app/contentview.h>
#include <app/mainwindowloading.h>
#include <app/shell/appappearance.h>
#include <app/shell/appdelegate.h>
#include <chrome/plaintooltips.h>
#include <runtime/engine/webengineenvironment.h>
#include <settings/preferencesstore.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SettingsPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "sarn-soak-driver: %s\n", qPrintable(message));
}

// Settings, data, cache and the sample copies under one folder, before anything reads them.
bool preparePrivateFolder(const QString &root, sarn::soak::SoakFolders &folders)
{
    const QDir dir(root);
    for (const char *name : {"config", "data", "cache", "documents", "captures"})
        if (!dir.mkpath(QString::fromLatin1(name)))
            return false;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s)));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(u"config"_s));
    folders.documents = dir.filePath(u"documents"_s);
    folders.captures = dir.filePath(u"captures"_s);
    for (const QString &sample : sarn::soak::SoakDocumentActions::samples()) {
        const QString copy = QDir(folders.documents).filePath(sample + u".sarn"_s);
        QFile::remove(copy);
        if (!QFile::copy(
                QStringLiteral(SARN_SOURCE_DIR "/resources/samples/") + sample + u".sarn"_s, copy))
            return false;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::soak::noteFatalSignals();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    const QCommandLineOption minutes(u"minutes"_s, u"How long to drive the window."_s, u"N"_s,
                                     u"10"_s);
    const QCommandLineOption seed(u"seed"_s, u"The seed of the random actions."_s, u"S"_s);
    const QCommandLineOption work(
        u"work"_s, u"The private folder (a temporary one if not given)."_s, u"DIR"_s);
    const QCommandLineOption exportTo(
        u"export-standalone"_s, u"Export the sample as a standalone app and end."_s, u"OUT.zip"_s);
    const QCommandLineOption sample(u"sample"_s, u"The sample to export."_s, u"FILE"_s);
    const QCommandLineOption actions(
        u"actions"_s, u"Only these actions, by name, comma-separated (all when not given)."_s,
        u"A,B"_s);
    const QCommandLineOption captureEngine(
        u"capture-engine"_s, u"The capture engine chosen at the start (standard or advanced)."_s,
        u"E"_s);
    const QCommandLineOption signIn(
        u"sign-in"_s, u"Sign in to the configured service through the sheet first."_s);
    const QCommandLineOption signInOnly(
        u"sign-in-only"_s, u"Sign in through the sheet, wait for the keyring to keep it, end."_s);
    const QCommandLineOption injectFreeze(
        u"inject-freeze"_s, u"Hold the window's thread for three seconds after the first open."_s);
    parser.addOptions({minutes, seed, work, exportTo, sample, actions, captureEngine, signIn,
                       signInOnly, injectFreeze});
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
        return 2;
    }

    if (parser.isSet(exportTo)) {
        QGuiApplication app(argc, argv);
        const QString error =
            sarn::soak::exportStandalone(parser.value(sample), parser.value(exportTo));
        if (!error.isEmpty())
            fail(error);
        return error.isEmpty() ? 0 : 1;
    }

    QTemporaryDir temporary;
    const QString root = parser.isSet(work) ? parser.value(work) : temporary.path();
    sarn::soak::SoakFolders folders;
    if (!preparePrivateFolder(root, folders)) {
        fail(u"cannot prepare the private folder "_s + root);
        return 2;
    }
    // Phones reach the remote over loopback only, on a port of its own choosing.
    qputenv("SARN_REMOTE_LISTEN", "127.0.0.1:0");

    // As sarn-viewer starts, less the hand-over to a running instance (the soak's window is its
    // own) and the update check (it would reach past this computer).
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"sarn-viewer"_s);
    QGuiApplication::setApplicationDisplayName(u"Sarn.Kelm"_s);
    QGuiApplication::setOrganizationName(u"Kelm"_s);
    QGuiApplication::setDesktopFileName(u"kelm.sarn.viewer"_s);
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    preferences.setExportSaveLocationRawValue(u"customFolder"_s);
    preferences.setCustomExportFolderPath(folders.captures);
    if (parser.isSet(captureEngine)) {
        const QString engineName = parser.value(captureEngine);
        if (engineName != u"standard"_s && engineName != u"advanced"_s) {
            fail(u"no capture engine "_s + engineName);
            return 2;
        }
        preferences.setCaptureEngineRawValue(engineName);
    }
    SarnAppAppearance::shared();
    ContentView content(preferences, std::nullopt);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    sarn::usePlainToolTips(engine);
    QQuickWindow *window = sarn::loadMainWindow(engine, content);
    if (!window) {
        fail(u"the main window did not load"_s);
        return 1;
    }
    AppDelegate delegate;
    delegate.didFinishLaunching();
    // On the left monitor of the two the script makes of the X screen.
    window->setPosition(0, 0);
    window->resize(1280, 780);
    if (!QTest::qWaitForWindowExposed(window)) {
        fail(u"the main window was never shown"_s);
        return 1;
    }

    const quint32 seedValue =
        parser.isSet(seed) ? parser.value(seed).toUInt() : QRandomGenerator::global()->generate();
    std::printf("soak seed %u\n", seedValue);
    QRandomGenerator random(seedValue);
    sarn::soak::SoakContext context{content, window, random, folders};
    sarn::soak::SoakDriver driver(context, QStringLiteral(SARN_REMOTE_PHONE_PROGRAM));
    if (parser.isSet(actions) &&
        !driver.keepOnly(parser.value(actions).split(u',', Qt::SkipEmptyParts))) {
        fail(u"no such action in "_s + parser.value(actions));
        return 2;
    }
    const auto duration =
        std::chrono::milliseconds(qint64(parser.value(minutes).toDouble() * 60000));
    int exitCode = 0;
    QTimer::singleShot(0, &app, [&] {
        exitCode = parser.isSet(signInOnly)
                       ? driver.signInOnly()
                       : driver.run(duration, parser.isSet(signIn), parser.isSet(injectFreeze));
        QCoreApplication::exit(exitCode);
    });
    QGuiApplication::exec();
    return exitCode;
}
