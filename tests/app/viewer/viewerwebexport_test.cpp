// The web export in the real window: each bundled sample goes out as HTML through the Export
// menu, the sheet and the save panel, and the written page, opened in a bare web view whose
// every web request goes to a closed port, draws the tool; a React export holds the component,
// byte for byte the same when the page hands it over in many pieces; an answer too large for one
// message ends in a notice, not in a sheet stuck exporting. Shots are saved as
// viewer-webexport-*.png. A standalone export goes out as a ZIP the same way, is
// unpacked and its own player shows the tool.
#include "support/archiveunpack.h"
#include "support/eventloopwait.h"
#include "support/picturelikeness.h"
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "viewertesting.h"
#include "viewerwebexporttesting.h"

#include <app/capture/accountcovercapture.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/previewbackfill.h>
#include <app/contentview.h>
#include <app/documents/standaloneexportflow.h>
#include <app/documents/webexportflow.h>
#include <app/documents/webexportsheet.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/errornotice.h>
#include <app/windowcloud.h>
#include <imaging/toolpicture.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/renderer/webexportcommands.h>
#include <runtime/rendererview/rendererview.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace viewerwebexport_test {

using sarn::test::findItem;
using sarn::test::waitUntil;

TEST_F(ViewerWebExport, eachSampleExportsAsAPageThatDrawsTheToolWithTheNetworkRefused)
{
    // The test's engine sends every web request to a closed port on this computer (its CTest
    // environment says so), so a page that reached for the network would not get it: the tool
    // network proxy, which every request goes through, passes them on to that port alone.
    ASSERT_TRUE(
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--proxy-server=http://127.0.0.1:9"));
    ASSERT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--proxy-bypass-list=<-loopback>"));
    ASSERT_TRUE(sarn::toolNetworkProxy());
    ASSERT_EQ(sarn::toolNetworkProxy()->upstream(), (sarn::ToolNetworkUpstream{"127.0.0.1", 9}));
    QTemporaryDir folder;
    for (const QString &name : {u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s}) {
        SCOPED_TRACE(name.toStdString());
        openSampleDroppingEdits(name);
        const QString path = folder.filePath(name + u"-export"_s);
        // The garden goes out in advanced mode, with its text overlay over the tool.
        const bool advanced = name == u"canvas-garden";
        const QString proposed = exportThroughTheWindow(u"Export HTML..."_s, path, advanced);
        EXPECT_TRUE(proposed.endsWith(u".html"_s)) << proposed.toStdString();
        ASSERT_TRUE(closeCompletionAlert()) << m_content->errorNotice()->message().toStdString();
        EXPECT_FALSE(sheet().isPresented());
        // The panel gave the name the format's extension.
        const QString written = path + u".html"_s;
        const QByteArray page = readFile(written);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.startsWith("<!doctype html>"));
        EXPECT_FALSE(page.contains("sarnBridge"));
        EXPECT_FALSE(page.contains("messageHandlers"));
        EXPECT_EQ(page.contains("grown from a single word"), advanced);

        // The page alone, in a bare view of its own.
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Window\nimport QtWebEngine\n"
                          "Window { width: 800; height: 600; visible: true\n"
                          "  WebEngineView { id: view; objectName: 'bareView'; anchors.fill: "
                          "parent } }",
                          QUrl());
        std::unique_ptr<QObject> bare(component.create());
        ASSERT_TRUE(bare) << component.errorString().toStdString();
        auto *bareWindow = qobject_cast<QQuickWindow *>(bare.get());
        ASSERT_TRUE(bareWindow);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bareWindow));
        QObject *view = findItem(bareWindow->contentItem(), u"bareView"_s);
        ASSERT_TRUE(view);
        view->setProperty("url", QUrl::fromLocalFile(written));
        ASSERT_TRUE(
            waitUntil([&] { return view->property("loadProgress").toInt() == 100; }, 30000));
        const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
            [&] { return bareWindow->grabWindow(); }, 30000,
            [](const sarn::test::ToolPicture &shot) { return shot.palette.distinct > 40; });
        drawn.picture.save(QDir::current().filePath(u"viewer-webexport-"_s + name + u".png"_s));
        EXPECT_TRUE(drawn) << "the exported page: " << drawn.why() << "; loading "
                           << view->property("loading").toBool() << " progress "
                           << view->property("loadProgress").toInt() << " url "
                           << view->property("url").toUrl().toString().toStdString();
        EXPECT_GT(drawn.palette.distinct, 40);
        bareWindow->close();
    }
}

TEST_F(ViewerWebExport, aReactExportHoldsTheComponentAndTheSheetShowsItsEstimate)
{
    QTemporaryDir folder;
    openStillCopyOf(u"type-poster"_s);
    m_window->requestActivate();
    ASSERT_TRUE(waitUntil([this] { return m_window->isActive(); }, 5000));
    chooseMenuEntry(u"Export"_s, u"Export for React..."_s);
    ASSERT_TRUE(waitUntil([this] { return sheet().isPresented(); }, 5000));
    EXPECT_EQ(sheet().title(), u"Export React"_s);
    // The estimate follows the document once the worker has measured it.
    ASSERT_TRUE(
        waitUntil([this] { return sheet().estimateText() != u"Estimated size 25 KB"_s; }, 10000));
    EXPECT_TRUE(sheet().estimateText().startsWith(u"Estimated size "_s));
    // The poster has a fixed ratio: the sheet locks it by default.
    EXPECT_TRUE(sheet().locksRatio());
    EXPECT_TRUE(sarn::test::waitUntilAtRest(item(u"webExportCancelButton"_s), 5000));
    m_window->grabWindow().save(QDir::current().filePath(u"viewer-webexport-sheet.png"_s));
    click(item(u"webExportCancelButton"_s));
    ASSERT_TRUE(waitUntil([this] { return !sheet().isPresented(); }, 5000));

    const QString path = folder.filePath(u"poster.txt"_s);
    const QString proposed = exportThroughTheWindow(u"Export for React..."_s, path);
    EXPECT_TRUE(proposed.endsWith(u"-React.jsx"_s)) << proposed.toStdString();
    ASSERT_TRUE(closeCompletionAlert()) << m_content->errorNotice()->message().toStdString();
    // The chosen extension gave way to the format's.
    const QByteArray component = readFile(folder.filePath(u"poster.jsx"_s));
    EXPECT_TRUE(component.startsWith("'use client';"));
    EXPECT_TRUE(component.contains("export default function SarnTool"));
    // The ratio is the canvas's current one (the poster's 1080 × 1350).
    EXPECT_TRUE(component.contains("aspectRatio: '1080 / 1350'"))
        << component.right(700).toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // Taken from the page in pieces of a few hundred characters, through the engine's own
    // conversion of each, the file comes out byte for byte the same.
    RendererCoordinator &coordinator = m_content->rendererView()->coordinator();
    coordinator.setWebExportPieceCharacters(397);
    const QString again = folder.filePath(u"again.jsx"_s);
    exportThroughTheWindow(u"Export for React..."_s, again);
    ASSERT_TRUE(closeCompletionAlert()) << m_content->errorNotice()->message().toStdString();
    coordinator.setWebExportPieceCharacters(WebExportCommands::defaultPieceCharacters);
    EXPECT_GT(component.size(), 397 * 8);
    EXPECT_EQ(readFile(again), component);
}

TEST_F(ViewerWebExport, anAnswerTooLargeForOneMessageEndsInANoticeNotInAStuckSheet)
{
    QTemporaryDir folder;
    openStillTool();
    ASSERT_TRUE(m_content->rendererView());
    m_content->rendererView()->coordinator().setWebExportCharacterLimit(2000);
    const QString path = folder.filePath(u"garden.html"_s);
    exportThroughTheWindow(u"Export HTML..."_s, path);
    ASSERT_TRUE(
        waitUntil([this] { return !m_content->errorNotice()->message().isEmpty(); }, 30000));
    EXPECT_TRUE(m_content->errorNotice()->message().contains(u"too large"_s))
        << m_content->errorNotice()->message().toStdString();
    EXPECT_TRUE(waitUntil([this] { return !sheet().isExporting(); }, 5000));
    // The sheet stays open for another try, and nothing was written.
    EXPECT_TRUE(sheet().isPresented());
    EXPECT_FALSE(QFile::exists(path));
    m_content->rendererView()->coordinator().setWebExportCharacterLimit(
        WebExportCommands::defaultCharacterLimit());
    click(item(u"webExportCancelButton"_s));
    EXPECT_TRUE(waitUntil([this] { return !sheet().isPresented(); }, 5000));
}

} // namespace viewerwebexport_test

namespace viewerstandaloneexport_test {

using sarn::test::findItem;
using sarn::test::waitUntil;

using sarn::test::UnpackedEntry;

QList<UnpackedEntry> unpack(const QString &archivePath, const QString &folder)
{
    return sarn::test::unpackArchive(archivePath, folder);
}

class ViewerStandaloneExport : public viewerwebexport_test::ViewerWebExport
{
protected:
    StandaloneExportSheet &standaloneSheet() const { return *m_content->standaloneExportSheet(); }

    static QStringList stagingFolders(const QString &folder)
    {
        return QDir(folder).entryList({u".sarn-export-staging-*"_s}, QDir::Dirs | QDir::Hidden);
    }

    void openStandaloneSheet()
    {
        m_window->requestActivate();
        ASSERT_TRUE(waitUntil([this] { return m_window->isActive(); }, 5000));
        chooseMenuEntry(u"Export"_s, u"Export Standalone App..."_s);
        ASSERT_TRUE(waitUntil([this] { return standaloneSheet().isPresented(); }, 5000));
    }
};

TEST_F(ViewerStandaloneExport, aZipExportUnpacksIntoAPlayerThatShowsTheTool)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    m_content->standaloneExport().setTemporaryFolder(temporary.path());
    QUrl tool;
    ASSERT_NO_FATAL_FAILURE(tool = openStillTool());
    const QString output = folder.filePath(u"garden.zip"_s);
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old archive");
    }

    // The canvas as the icon: the button shows its progress, then the preview holds the picture
    // of the canvas, the one captures and covers take.
    openStandaloneSheet();
    QQuickItem *canvasIcon = item(u"standaloneCanvasIconButton"_s);
    ASSERT_TRUE(canvasIcon);
    ASSERT_TRUE(waitUntil([&] { return canvasIcon->isEnabled(); }, 5000));
    // While another capture waits for its picture: said, and no icon.
    m_content->capture()->state()->setIsStillCapturePending(true);
    click(canvasIcon);
    ASSERT_TRUE(waitUntil([&] { return !standaloneSheet().isCapturingCanvasIcon(); }, 5000));
    EXPECT_EQ(m_content->errorNotice()->message(),
              u"Finish the current capture before creating an icon."_s);
    EXPECT_FALSE(standaloneSheet().draft().iconURL.has_value());
    m_content->capture()->state()->setIsStillCapturePending(false);
    m_content->errorNotice()->clearErrorNotice();
    click(canvasIcon);
    ASSERT_TRUE(standaloneSheet().isCapturingCanvasIcon());
    EXPECT_FALSE(canvasIcon->isEnabled());
    EXPECT_TRUE(sarn::test::findItem(canvasIcon, u"iconButtonProgress"_s)->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !standaloneSheet().isCapturingCanvasIcon(); }, 30000));
    const QUrl iconFile = standaloneSheet().draft().iconURL.value_or(QUrl());
    ASSERT_TRUE(iconFile.isLocalFile()) << m_content->errorNotice()->message().toStdString();
    EXPECT_TRUE(iconFile.fileName().startsWith(u"sarn-standalone-icon-"_s))
        << iconFile.toString().toStdString();
    const QImage captured(iconFile.toLocalFile());
    EXPECT_TRUE(sarn::showsTool(captured))
        << sarn::paletteText(sarn::picturePaletteOf(captured)).toStdString();
    EXPECT_FALSE(standaloneSheet().iconPreview().isEmpty());
    EXPECT_TRUE(canvasIcon->isEnabled());

    // A save panel cancelled leaves the old file and no staging folder.
    EXPECT_EQ(item(u"standaloneExportButton"_s)->property("text").toString(), u"Export ZIP"_s);
    EXPECT_TRUE(sarn::test::waitUntilAtRest(item(u"standaloneExportButton"_s), 5000));
    m_window->grabWindow().save(QDir::current().filePath(u"viewer-standalone-sheet.png"_s));
    click(item(u"standaloneExportButton"_s));
    // It starts in the document's folder, as the web exports' panel does.
    ASSERT_TRUE(
        waitUntil([this] { return m_content->dialogs()->pendingFilePanel().has_value(); }, 10000));
    EXPECT_EQ(QDir::cleanPath(m_content->dialogs()->pendingFilePanel()->folder.toLocalFile()),
              QDir::cleanPath(QFileInfo(tool.toLocalFile()).path()));
    const QString proposed = typeIntoSavePanel({}, false);
    EXPECT_TRUE(proposed.endsWith(u".zip"_s)) << proposed.toStdString();
    ASSERT_TRUE(waitUntil([this] { return !m_content->dialogs()->pendingAlert(); }, 5000));
    EXPECT_FALSE(standaloneSheet().isExporting());
    EXPECT_TRUE(stagingFolders(temporary.path()).isEmpty());

    // The real export: the name without its extension gains it, and the old file is replaced
    // once the user says so.
    click(item(u"standaloneExportButton"_s));
    typeIntoSavePanel(folder.filePath(u"garden"_s));
    ASSERT_TRUE(waitUntil(
        [this] {
            const auto &alert = m_content->dialogs()->pendingAlert();
            return alert && alert->messageText.contains(u"already exists"_s);
        },
        10000));
    click(button(m_window->contentItem(), u"Replace"_s));
    ASSERT_TRUE(waitUntil(
        [this] {
            const auto &alert = m_content->dialogs()->pendingAlert();
            return alert && alert->messageText == u"Standalone ZIP exported";
        },
        120000))
        << m_content->errorNotice()->message().toStdString();
    click(button(m_window->contentItem(), u"OK"_s));
    ASSERT_TRUE(waitUntil([this] { return !m_content->dialogs()->pendingAlert(); }, 5000));
    EXPECT_FALSE(standaloneSheet().isPresented());
    EXPECT_TRUE(stagingFolders(temporary.path()).isEmpty());

    QTemporaryDir unpacked;
    const QList<UnpackedEntry> entries = unpack(output, unpacked.path());
    ASSERT_FALSE(entries.isEmpty()) << "the archive could not be read";
    QStringList names;
    for (const UnpackedEntry &entry : entries) {
        names.append(entry.name);
        EXPECT_FALSE(entry.name.startsWith(u'/')) << entry.name.toStdString();
        EXPECT_FALSE(entry.name.split(u'/').contains(u".."_s)) << entry.name.toStdString();
        // No links at all: the player and its runtime are plain files.
        EXPECT_NE(entry.type, int(AE_IFLNK)) << entry.name.toStdString();
        if (entry.name == u"sarn-player") {
            EXPECT_EQ(entry.type, int(AE_IFREG));
            EXPECT_EQ(entry.permissions, 0755);
        }
    }
    // The package is named after the tool, which is named after the document.
    const QString package = standaloneSheet().appName() + u".sarntool/"_s;
    const QStringList expectedNames = {u"sarn-player"_s,
                                       u"start.sh"_s,
                                       u"README.txt"_s,
                                       u"share/sarn-kelm/viewer/viewer.js"_s,
                                       package + u"manifest.json"_s,
                                       package + u"Embedded.sarn"_s,
                                       package + u"config/StandaloneConfig.json"_s,
                                       package + u"icon.png"_s};
    for (const QString &expected : expectedNames)
        EXPECT_TRUE(names.contains(expected))
            << expected.toStdString() << " in " << names.join(u", "_s).left(600).toStdString();
    EXPECT_TRUE(QFileInfo(unpacked.filePath(u"sarn-player"_s)).isExecutable());

    // The package's icon is the captured canvas framed: its middle is the picture's middle.
    const QImage packageIcon(unpacked.filePath(package + u"icon.png"_s));
    ASSERT_FALSE(packageIcon.isNull());
    const int side = packageIcon.width();
    const int square = std::min(captured.width(), captured.height());
    const QRect pictureMiddle((captured.width() - square) / 2 + square * 192 / 1000,
                              (captured.height() - square) / 2 + square * 192 / 1000,
                              square * 616 / 1000, square * 616 / 1000);
    const auto likeness = sarn::test::likenessOf(
        packageIcon.copy(side / 4, side / 4, side / 2, side / 2), captured.copy(pictureMiddle));
    EXPECT_LT(likeness.mean, 16) << likeness.text();

    // The unpacked player, alone with its package, shows the tool.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"home", "config", "run"})
        QDir().mkpath(home.filePath(QString::fromLatin1(name)));
    QFile::setPermissions(home.filePath(u"run"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(u"HOME"_s, home.filePath(u"home"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
    QProcess player;
    QByteArray log;
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&player, &QProcess::readyRead, [&] { log += player.readAll(); });
    // The player lists the package beside it on its splash; opened by name, as its Open button
    // does, it loads the tool.
    player.start(unpacked.filePath(u"sarn-player"_s), {unpacked.filePath(package)});
    const bool rendered = waitUntil([&] { return log.contains("document rendered"); }, 90000);
    player.terminate();
    if (!waitUntil([&] { return player.state() == QProcess::NotRunning; }, 30000))
        player.kill();
    player.waitForFinished(5000);
    EXPECT_TRUE(rendered) << log.right(2000).toStdString();
}

// The standalone app's icon and the preview backfill of a file without a picture of itself both
// take the canvas as a library item's cover is taken, and a second cover ends the first: neither
// ends the other's. A cover under way when the backfill comes to its own keeps its picture and
// the backfill stops without a word; the icon asked while the backfill takes its cover stops the
// backfill and is made. Each at the moment the backfill says it captures, so that neither case
// depends on the machine's speed.
TEST_F(ViewerStandaloneExport, theCanvasIconAndAPreviewBackfillLeaveEachOtherTheirPicture)
{
    QTemporaryDir folder;
    const QByteArray bare = sarn::test::withoutPreviewPicture(sarn::test::stillToolCopy());
    ASSERT_FALSE(bare.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openStillTool());
    PreviewBackfill &backfill = *m_content->cloud().backfill();
    AccountSaveProgress &progress = m_content->accountSaveProgress();
    const struct
    {
        const char *name;
        bool iconAsked;
    } cases[] = {{"a cover under way when the backfill looks", false},
                 {"the icon asked while the backfill takes its cover", true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name) + u".sarn"_s);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bare);
        }
        ASSERT_TRUE(waitUntil([&] { return !backfill.isRunning(); }, 60000));
        m_content->errorNotice()->clearErrorNotice();
        if (row.iconAsked) {
            // The sheet shown for the document the backfill will fill in.
            openStandaloneSheet();
        }
        bool capturing = false;
        std::optional<bool> coverMade;
        const QMetaObject::Connection connection =
            QObject::connect(&progress, &AccountSaveProgress::phaseChanged, [&] {
                if (capturing || progress.title() != u"Capturing Preview"_s)
                    return;
                capturing = true;
                if (!row.iconAsked) {
                    // Taken before the backfill takes its own, in the same turn.
                    m_content->capture()->accountCover().capture(
                        SarnRenderSize{480, 600}, [&](std::optional<SarnAccountCoverImage> made) {
                            coverMade = made.has_value();
                        });
                } else {
                    // Asked once the backfill's cover is under way.
                    QTimer::singleShot(0, m_window, [&] {
                        ASSERT_TRUE(m_content->capture()->accountCover().isCapturing());
                        standaloneSheet().useCanvasAsIcon();
                    });
                }
            });
        m_content->openSarnFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitUntil([&] { return capturing; }, 60000));
        if (row.iconAsked) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    return !standaloneSheet().isCapturingCanvasIcon() &&
                           !m_content->capture()->accountCover().isCapturing();
                },
                30000));
            EXPECT_TRUE(standaloneSheet().draft().iconURL.value_or(QUrl()).isLocalFile());
        } else {
            ASSERT_TRUE(waitUntil([&] { return coverMade.has_value(); }, 30000));
            EXPECT_TRUE(*coverMade);
        }
        QObject::disconnect(connection);
        EXPECT_TRUE(waitUntil([&] { return !backfill.isRunning(); }, 20000));
        EXPECT_EQ(m_content->errorNotice()->message(), QString());
        // The backfill gave way: the file is as it was.
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bare);
        if (row.iconAsked)
            standaloneSheet().cancel();
    }
}

} // namespace viewerstandaloneexport_test
