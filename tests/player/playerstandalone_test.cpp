// A standalone export as the one who receives it runs it: each sample is exported as a package
// beside the built player at test time (a ZIP or an xz tarball; the built player packed once, a
// stand-in in the others, swapped for the built player once unpacked) and unpacked; its launcher,
// or the player itself, started with no argument shows the tool; the package opened in the player
// shows it in the editor's main view with the sidebar the package asks for, toggled off and on,
// a slider changes the canvas, a still matches the canvas, the canvas keeps the document's
// aspect, and the package's files stay as they were. The shots are saved as player-standalone-*.png
// in this build folder.
#include <app/capture/canvaspicture.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/mainviewplugins.h>
#include <app/shell/windowcommand.h>
#include <app/window/editorlayout.h>
#include <app/window/mainwindowstate.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <export/standaloneexporter.h>
#include <export/standaloneexporterror.h>
#include <export/standaloneruntime.h>
#include <player/playercommands.h>
#include <player/playericonprovider.h>
#include <player/playermainview.h>
#include <player/playermodel.h>
#include <runtime/editorruntime.h>
#include <runtime/engine/webengineenvironment.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>
#include <support/archiveunpack.h>
#include <support/eventloopwait.h>
#include <support/heldstill.h>
#include <support/picturelikeness.h>
#include <support/picturewait.h>
#include <support/quickitems.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFuture>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>
Q_IMPORT_QML_PLUGIN(Sarn_PlayerPlugin)

using namespace Qt::Literals::StringLiterals;

namespace playerstandalone_test {

using sarn::test::findItem;
using sarn::test::waitUntil;
using Format = SarnStandaloneDistributionFormat;

struct Sample
{
    const char *file;
    const char *appName;
    Format format;
    // How the unpacked folder is started: its launcher script, or the player with no argument.
    bool startsWithLauncher;
    bool showsControlsSidebar;
    // Width over height of the document's canvas; none for a canvas that takes the area's shape.
    std::optional<double> aspect;
    // The document's own resolution, which its stills have; none for an automatic one.
    std::optional<QSize> resolution;
    // The still is compared with the canvas; a shader that moves faster than two pictures can be
    // taken together is left out of that one check.
    bool comparesStill;
    // The archive carries the built player; the others carry a small stand-in in its place,
    // checked once unpacked and then replaced by the built player (the archive's writer treats
    // the player's bytes as any file's, and packing the built player three times at the highest
    // levels took half of the test's processor time).
    bool packsTheBuiltPlayer;
    // The package holds the tool still (heldstill.h): the poster's rings turn and its sun drifts
    // with the clock and its letters wave, and between the window's picture and the still taken
    // after it the poster had moved beyond the still's bounds (2 runs in 8 on two loaded cores).
    bool holdsStill;
};

const Sample samples[] = {
    {"type-poster", "Poster Tool", Format::Zip, true, true, 1080.0 / 1350.0, QSize(1080, 1350),
     true, true, true},
    {"shader-flow", "Flow Tool", Format::Zip, true, false, 16.0 / 9.0, std::nullopt, false, false,
     false},
    {"canvas-garden", "Garden Tool", Format::Dmg, false, true, std::nullopt, std::nullopt, true,
     false, false},
};

// What the stand-in player holds: a program that does nothing, as the exporter's own tests use.
constexpr QByteArrayView standInPlayer = "#!/bin/sh\n# stands in for sarn-player\nexit 1\n";

QString sourcePath(const QString &relative)
{
    return QStringLiteral(SARN_SOURCE_ROOT "/") + relative;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder with a digest of its bytes, to tell that nothing was written.
QMap<QString, QByteArray> digestsUnder(const QString &folder)
{
    QMap<QString, QByteArray> digests;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        digests.insert(QDir(folder).relativeFilePath(path),
                       QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256));
    }
    return digests;
}

QImage regionOf(const QImage &shot, const QQuickItem *item)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = shot.devicePixelRatio();
    return shot.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
}

double changedShare(const QImage &before, const QImage &after)
{
    if (before.size() != after.size() || before.isNull())
        return 1.0;
    int changed = 0;
    int counted = 0;
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3, ++counted) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            changed +=
                qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) >
                30;
        }
    return counted ? double(changed) / counted : 0.0;
}

// The visible window titled exactly `title`, as X sees it.
std::optional<QRect> windowGeometry(const QString &title)
{
    QProcess search;
    search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                u'^' + QRegularExpression::escape(title) + u'$'});
    search.waitForFinished(10000);
    const QString id = QString::fromUtf8(search.readAll()).split(u'\n').value(0).trimmed();
    if (id.isEmpty())
        return std::nullopt;
    QProcess shell;
    shell.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, id});
    shell.waitForFinished(10000);
    QMap<QString, int> values;
    for (const QString &line : QString::fromUtf8(shell.readAll()).split(u'\n'))
        if (const qsizetype equals = line.indexOf(u'='); equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    return QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                 values.value(u"HEIGHT"_s));
}

class PlayerStandalone : public testing::Test
{
protected:
    // The exports are made once for every case, each on a worker of its own while the cases
    // before it run (an xz tarball takes half a minute): each sample's package beside the built
    // player, archived and unpacked into a folder of its own. Each answers what went wrong, or
    // nothing.
    static void SetUpTestSuite()
    {
        s_work = new QTemporaryDir;
        ASSERT_TRUE(s_work->isValid());
        const QString standIn = s_work->filePath(u"stand-in/sarn-player"_s);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(standIn).path()));
        {
            QFile file(standIn);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(standInPlayer.data(), standInPlayer.size()), standInPlayer.size());
        }
        QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        const QImage icon = PlayerIconProvider::defaultIcon();
        for (const Sample &sample : samples) {
            SarnStandaloneExportJob job;
            job.documentText = readAll(sourcePath(u"resources/samples/"_s +
                                                  QString::fromLatin1(sample.file) + u".sarn"_s));
            if (sample.holdsStill) {
                const std::optional<QString> held = sarn::test::heldStillText(
                    job.documentText, QJsonObject{{u"wave"_s, false}}, true);
                ASSERT_TRUE(held) << sample.file << " is not a document";
                job.documentText = held->toUtf8();
            }
            job.draft = SarnStandaloneExportDraft::defaultDraft(nullptr);
            job.draft.configuration.appName = QString::fromLatin1(sample.appName);
            job.draft.configuration.showsControlsSidebar = sample.showsControlsSidebar;
            job.draft.distributionFormat = sample.format;
            job.applicationIcon = icon;
            job.playerExecutable =
                sample.packsTheBuiltPlayer ? QStringLiteral(SARN_PLAYER_PROGRAM) : standIn;
            job.viewerFolder = sourcePath(u"src/runtime/viewer"_s);
            job.outputPath = s_work->filePath(QString::fromLatin1(sample.file));
            job.temporaryFolder = s_work->path();
            const QString folder = unpackedFolder(sample);
            s_exports.append(QtConcurrent::run([job, folder]() -> QString {
                try {
                    const QString archive = SarnStandaloneExporter::run(job);
                    if (!QDir().mkpath(folder) ||
                        sarn::test::unpackArchive(archive, folder).isEmpty())
                        return u"the archive could not be unpacked"_s;
                    return {};
                } catch (const SarnStandaloneExportError &error) {
                    return error.message();
                }
            }));
        }
    }

    static void TearDownTestSuite()
    {
        for (QFuture<QString> &running : s_exports)
            running.waitForFinished();
        s_exports.clear();
        delete s_work;
        s_work = nullptr;
    }

    static QString unpackedFolder(const Sample &sample)
    {
        return s_work->filePath(u"unpacked-"_s + QString::fromLatin1(sample.file));
    }

    static QString packageOf(const Sample &sample)
    {
        return unpackedFolder(sample) + u'/' + QString::fromLatin1(sample.appName) + u".sarntool"_s;
    }

    // The unpacked folder started as its read-me says, with a home of its own: the tool shows in
    // the player's window. The player's log, for a failed assertion.
    void startsUnpackedAndShowsTheTool(const Sample &sample)
    {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"home", "config", "run"})
            QDir().mkpath(home.filePath(QString::fromLatin1(name)));
        QFile::setPermissions(home.filePath(u"run"_s), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        environment.insert(u"HOME"_s, home.filePath(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        QProcess player;
        QByteArray log;
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::MergedChannels);
        player.setWorkingDirectory(unpackedFolder(sample));
        QObject::connect(&player, &QProcess::readyRead, [&] { log += player.readAll(); });
        const QString program = sample.startsWithLauncher ? u"./start.sh"_s : u"./sarn-player"_s;
        player.start(program, {});
        const bool rendered = waitUntil(
            [&] { return log.contains("kelm.sarn.viewer.player: document rendered"); }, 90000);
        EXPECT_TRUE(rendered) << program.toStdString() << ": " << log.right(3000).toStdString();
        std::optional<QRect> shownWindow;
        if (rendered) {
            EXPECT_TRUE(waitUntil(
                [&] {
                    return (shownWindow = windowGeometry(QString::fromLatin1(sample.appName)))
                        .has_value();
                },
                10000));
        }
        if (shownWindow) {
            const QRect area = *shownWindow;
            const sarn::test::ToolPicture shown = sarn::test::waitForToolPicture(
                [&] {
                    return QGuiApplication::primaryScreen()
                        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .toImage();
                },
                30000);
            shown.picture.save(u"player-standalone-"_s + QString::fromLatin1(sample.file) +
                               u"-started.png"_s);
            EXPECT_TRUE(shown) << program.toStdString() << ": " << shown.why();
        }
        player.terminate();
        if (!waitUntil([&] { return player.state() == QProcess::NotRunning; }, 30000))
            player.kill();
        player.waitForFinished(5000);
    }

    void SetUp() override
    {
        ASSERT_TRUE(captures.isValid());
        // Stills go to the user's capture folder without a question.
        SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
        preferences.setExportSaveLocationRawValue(
            sarn::exportSaveLocationRawValue(SarnExportSaveLocation::CustomFolder));
        preferences.setCustomExportFolderPath(captures.path());
        engine.addImportPath(u"qrc:/qt/qml"_s);
        engine.setInitialProperties({{u"model"_s, QVariant::fromValue(&model)},
                                     {u"mainView"_s, QVariant::fromValue(&mainView)},
                                     {u"commands"_s, QVariant::fromValue(&commands)}});
        engine.load(QUrl(u"qrc:/qt/qml/Sarn/Player/PlayerWindow.qml"_s));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // As the player does when it quits: the shown view's pages stop before the engine goes.
    void TearDown() override { mainView.dismantle(); }

    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }

    // The first slider of the sidebar's group cards, opened, and its track once it is at rest.
    QQuickItem *openFirstSlider(ContentView &content)
    {
        const SidebarCardListModel *cards = content.sidebarPanel()->cards();
        const QHash<int, QByteArray> roles = cards->roleNames();
        QString cardID;
        QString key;
        waitUntil(
            [&] {
                for (int row = 0; row < cards->rowCount() && key.isEmpty(); ++row) {
                    const QModelIndex index = cards->index(row);
                    if (index.data(roles.key("kind")) != u"group"_s)
                        continue;
                    for (const QVariant &control : index.data(roles.key("controls")).toList())
                        if (control.toMap().value(u"rowKind"_s) == u"slider"_s) {
                            cardID = index.data(roles.key("cardID")).toString();
                            key = control.toMap().value(u"key"_s).toString();
                            break;
                        }
                }
                return !key.isEmpty() && item(u"card:"_s + cardID);
            },
            20000);
        QQuickItem *header = findItem(item(u"card:"_s + cardID), u"cardHeaderArea"_s);
        if (!header)
            return nullptr;
        window->requestActivate();
        QTest::mouseClick(
            window, Qt::LeftButton, {},
            header->mapToScene({header->width() / 2, header->height() / 2}).toPoint());
        QQuickItem *track = nullptr;
        waitUntil(
            [&] {
                track = findItem(item(u"control:"_s + key), u"slider"_s);
                return track && track->isVisible() && track->width() > 20 &&
                       track->opacity() > 0.99;
            },
            10000);
        if (track)
            sarn::test::waitUntilAtRest(track, 5000);
        return track;
    }

    QStringList captureFiles() const
    {
        return QDir(captures.path()).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
    }

    static inline QTemporaryDir *s_work = nullptr;
    static inline QList<QFuture<QString>> s_exports;
    QTemporaryDir captures;
    SarnPlayerModel model{s_work ? s_work->path() : QString(), PlayerIconProvider::defaultIcon()};
    PlayerMainView mainView{model, SarnPreferencesStore::shared()};
    PlayerCommands commands{model};
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

TEST_F(PlayerStandalone, eachExportedSampleStartsUnpackedAndPlaysInTheEditorsView)
{
    for (qsizetype row = 0; row < qsizetype(std::size(samples)); ++row) {
        const Sample &sample = samples[row];
        SCOPED_TRACE(sample.file);
        QFuture<QString> &exported = s_exports[row];
        ASSERT_TRUE(waitUntil([&] { return exported.isFinished(); }, 240000))
            << "the export never ended";
        ASSERT_EQ(exported.result(), QString());
        const QString package = packageOf(sample);
        ASSERT_TRUE(QFileInfo(package + u"/manifest.json"_s).isFile());
        const QString player = unpackedFolder(sample) + u"/sarn-player"_s;
        EXPECT_TRUE(QFileInfo(player).isExecutable());
        if (!sample.packsTheBuiltPlayer) {
            // The stand-in came out of the archive as it went in; the built player takes its
            // place for the rest.
            EXPECT_EQ(readAll(player), standInPlayer.toByteArray());
            ASSERT_TRUE(QFile::remove(player));
            ASSERT_TRUE(QFile::copy(QStringLiteral(SARN_PLAYER_PROGRAM), player));
            ASSERT_TRUE(QFile::setPermissions(
                player, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        } else {
            const auto digest = [](const QString &path) {
                return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
            };
            EXPECT_EQ(digest(player), digest(QStringLiteral(SARN_PLAYER_PROGRAM)));
        }
        const QMap<QString, QByteArray> packageFiles = digestsUnder(package);
        startsUnpackedAndShowsTheTool(sample);

        // The package in the player's window, in a main view of its own.
        model.loadPackage(QUrl::fromLocalFile(package));
        // The view of the package before goes with deleteLater, which waits for an event loop
        // this test never returns to: it goes now, as the player's loop would have it go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(waitUntil(
            [&] { return mainView.content() && mainView.content()->isDocumentRendered(); }, 90000))
            << model.failureMessage().toStdString();
        ContentView &content = *mainView.content();
        EXPECT_EQ(window->title(), QString::fromLatin1(sample.appName));
        QQuickItem *frame = nullptr;
        QQuickItem *sidebar = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                frame = item(u"canvasFrame"_s);
                sidebar = item(u"controlsSidebar"_s);
                return frame && sidebar && frame->isVisible();
            },
            10000));

        // The canvas keeps the document's shape, whatever the window's.
        ASSERT_TRUE(sarn::test::waitUntilAtRest(frame, 10000));
        const double shown = frame->width() / frame->height();
        const EditorLayout &layout = mainView.content()->layout();
        EXPECT_NEAR(shown, double(layout.renderWidth()) / double(layout.renderHeight()), 0.01);
        if (sample.aspect) {
            EXPECT_NEAR(shown, *sample.aspect, 0.01);
        }

        // The sidebar shows as the package asks; where it does, Ctrl+Alt+B hides and shows it.
        EXPECT_EQ(sidebar->isVisible(), sample.showsControlsSidebar);
        EXPECT_EQ(content.commands()->canPerform(WindowCommand::ToggleSidebar),
                  sample.showsControlsSidebar);
        if (sample.showsControlsSidebar) {
            window->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_TRUE(waitUntil([&] { return !sidebar->isVisible(); }, 10000))
                << "Ctrl+Alt+B left the sidebar";
            QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_TRUE(waitUntil([&] { return sidebar->isVisible(); }, 10000))
                << "Ctrl+Alt+B did not bring the sidebar back";

            // A slider dragged from one end to the other changes the canvas.
            QQuickItem *track = openFirstSlider(content);
            ASSERT_TRUE(track) << "the sidebar shows no slider";
            QImage before;
            const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
                [&] { return regionOf(before = window->grabWindow(), frame); }, 30000);
            ASSERT_TRUE(drawn) << drawn.why();
            const QSignalSpy edits(&content.state().runtime(), &EditorRuntime::recordReady);
            const qreal y = track->height() / 2;
            const QPoint start = track->mapToScene({4, y}).toPoint();
            const QPoint end = track->mapToScene({track->width() - 4, y}).toPoint();
            QTest::mousePress(window, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(window, start + (end - start) * step / 10, 16);
            QTest::mouseRelease(window, Qt::LeftButton, {}, end);
            ASSERT_TRUE(waitUntil([&] { return edits.count() > 0; }, 5000))
                << "the slider sends nothing to the renderer";
            const sarn::test::ToolPicture changed = sarn::test::waitForToolPicture(
                [&] { return regionOf(window->grabWindow(), frame); }, 30000,
                [&](const sarn::test::ToolPicture &canvas) {
                    return changedShare(regionOf(before, frame), canvas.picture) > 0.01;
                });
            changed.picture.save(u"player-standalone-"_s + QString::fromLatin1(sample.file) +
                                 u"-slider.png"_s);
            EXPECT_TRUE(changed) << "the canvas did not change with the slider: " << changed.why();
        }

        // Capture Image's key writes a still into the capture folder; it is the canvas.
        if (sample.comparesStill) {
            sarn::test::PictureLikeness likeness;
            // A page still loading its pictures changes between the two: a few stills, until
            // one matches.
            for (int attempt = 0; attempt < 5; ++attempt) {
                const QStringList before = captureFiles();
                const QImage canvas = regionOf(window->grabWindow(), frame);
                window->requestActivate();
                QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
                QString written;
                ASSERT_TRUE(waitUntil(
                    [&] {
                        for (const QString &name : captureFiles())
                            if (!before.contains(name))
                                written = name;
                        return !written.isEmpty() && !QImage(captures.filePath(written)).isNull();
                    },
                    30000))
                    << "Ctrl+Shift+C wrote no still";
                // Named after the tool, not after its document's file.
                EXPECT_TRUE(written.startsWith(QString::fromLatin1(sample.appName) + u'_'))
                    << written.toStdString();
                const QImage still(captures.filePath(written));
                EXPECT_NEAR(double(still.width()) / still.height(), shown, 0.01);
                if (sample.resolution) {
                    EXPECT_EQ(still.size(), *sample.resolution);
                }
                likeness = sarn::test::likenessOf(still, canvas);
                still.save(u"player-standalone-"_s + QString::fromLatin1(sample.file) +
                           u"-still.png"_s);
                if (likeness.mean < 8 && likeness.worstTile < 24)
                    break;
            }
            EXPECT_LT(likeness.mean, 8) << likeness.text();
            EXPECT_LT(likeness.worstTile, 24) << likeness.text();
        }

        // The session's edits never reached the package.
        EXPECT_EQ(digestsUnder(package), packageFiles);
    }

    // The last view's File menu opens another package through the player (its panel is left
    // open: the test ends here).
    ASSERT_TRUE(mainView.content());
    const QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
    EXPECT_TRUE(mainView.content()->commands()->canPerform(WindowCommand::OpenPanel));
    mainView.content()->commands()->perform(WindowCommand::OpenPanel);
    EXPECT_EQ(chooser.count(), 1);
}

} // namespace playerstandalone_test

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    sarn::prepareWebEngine();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KelmTests"));
    QCoreApplication::setApplicationName(QStringLiteral("player-standalone-tests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
