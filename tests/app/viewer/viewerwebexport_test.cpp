// The web export in the real window: each bundled sample goes out as HTML through the Export
// menu, the sheet and the save panel, and the written page, opened in a bare web view whose
// every web request goes to a closed port, draws the tool; a React export holds the component; an
// answer too large for one message ends in a notice, not in a sheet stuck exporting. Shots are
// saved as viewer-webexport-*.png.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/documents/webexportflow.h>
#include <app/documents/webexportsheet.h>
#include <app/window/errornotice.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/renderer/webexportcommands.h>
#include <runtime/rendererview/rendererview.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace viewerwebexport_test {

using sarn::test::findItem;
using sarn::test::waitUntil;

class ViewerWebExport : public sarn::test::MainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    static bool settled(QQuickWindow *window, const QQuickItem *target)
    {
        QPointF last(-1, -1);
        int steadyFrames = 0;
        QObject receiver;
        QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] {
            const QPointF now = target->mapToScene({0, 0});
            steadyFrames = now == last ? steadyFrames + 1 : 0;
            last = now;
        });
        return waitUntil(
            [&] {
                window->update();
                return steadyFrames >= 2;
            },
            5000);
    }

    void click(const QQuickItem *target)
    {
        ASSERT_TRUE(target) << "nothing to click";
        ASSERT_TRUE(settled(m_window, target)) << "the item never came to rest";
        const QPoint centre =
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
        QTest::mouseMove(m_window, centre);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    }

    // The visible button with this title, popups included.
    static QQuickItem *button(QQuickItem *under, const QString &title)
    {
        for (QQuickItem *child : under->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickAbstractButton") &&
                child->property("text").toString() == title)
                return child;
            if (QQuickItem *found = button(child, title))
                return found;
        }
        return nullptr;
    }

    // Opens the menu of the bar with that title and clicks its entry, as a person would.
    void chooseMenuEntry(const QString &menuTitle, const QString &entryTitle)
    {
        QQuickItem *menuBar = item(u"commandMenuBar"_s);
        ASSERT_TRUE(menuBar);
        for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
            QQuickItem *barItem = nullptr;
            QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem),
                                      Q_ARG(int, index));
            QObject *menu = barItem ? barItem->property("menu").value<QObject *>() : nullptr;
            if (!menu || menu->property("title").toString() != menuTitle)
                continue;
            click(barItem);
            ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
            QQuickItem *entry = nullptr;
            for (int at = 0; at < menu->property("count").toInt() && !entry; ++at) {
                QQuickItem *candidate = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, candidate),
                                          Q_ARG(int, at));
                if (candidate && candidate->property("text").toString() == entryTitle)
                    entry = candidate;
            }
            ASSERT_TRUE(entry) << "no entry " << entryTitle.toStdString();
            ASSERT_TRUE(entry->isEnabled()) << entryTitle.toStdString();
            click(entry);
            return;
        }
        FAIL() << "no menu " << menuTitle.toStdString();
    }

    WebExportSheet &sheet() const { return *m_content->webExportSheet(); }

    // Export menu → sheet → Export File → save panel, where the path is typed; returns the name
    // the panel proposed.
    QString exportThroughTheWindow(const QString &entryTitle, const QString &path,
                                   bool advanced = false)
    {
        m_window->requestActivate();
        EXPECT_TRUE(waitUntil([this] { return m_window->isActive(); }, 5000));
        chooseMenuEntry(u"Export"_s, entryTitle);
        EXPECT_TRUE(waitUntil([this] { return sheet().isPresented(); }, 5000));
        if (advanced) {
            QQuickItem *row = item(u"advancedModeRow"_s);
            QQuickItem *toggle = nullptr;
            for (QQuickItem *child : row ? row->childItems() : QList<QQuickItem *>())
                if (child->inherits("QQuickAbstractButton"))
                    toggle = child;
            click(toggle);
            EXPECT_TRUE(waitUntil([this] { return sheet().isAdvancedMode(); }, 5000));
        }
        QQuickItem *exportButton = item(u"webExportExportButton"_s);
        EXPECT_TRUE(exportButton && waitUntil([&] { return exportButton->isVisible(); }, 5000));
        click(exportButton);
        QQuickItem *nameField = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                nameField = item(u"savePanelNameField"_s);
                return nameField && nameField->isVisible() && nameField->hasActiveFocus();
            },
            10000))
            << "the save panel did not come";
        if (!nameField)
            return {};
        const QString proposed = nameField->property("text").toString();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : path)
            QTest::keyClick(m_window, character.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        return proposed;
    }

    // The completion alert, closed with OK.
    bool closeCompletionAlert()
    {
        const bool shown = waitUntil(
            [this] {
                const auto &alert = m_content->dialogs()->pendingAlert();
                return alert && alert->messageText == u"Web export created";
            },
            60000);
        if (!shown)
            return false;
        if (QQuickItem *ok = button(m_window->contentItem(), u"OK"_s))
            click(ok);
        return waitUntil([this] { return !m_content->dialogs()->pendingAlert(); }, 5000) &&
               waitUntil([this] { return !sheet().isExporting(); }, 5000);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Distinct colours of the shot, sampled on a grid.
    static int colourCount(const QImage &shot)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                colours.insert(shot.pixel(x, y));
        return int(colours.size());
    }
};

TEST_F(ViewerWebExport, eachSampleExportsAsAPageThatDrawsTheToolWithTheNetworkRefused)
{
    // The test's engine sends every web request to a closed port on this computer (its CTest
    // environment says so), so a page that reached for the network would not get it.
    ASSERT_TRUE(
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--proxy-server=http://127.0.0.1:9"));
    ASSERT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--proxy-bypass-list=<-loopback>"));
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
        // A shot is a whole render: taken twice a second, not on every event.
        QImage shot;
        QElapsedTimer sinceShot;
        bool drawn = false;
        waitUntil(
            [&] {
                if (drawn || (sinceShot.isValid() && sinceShot.elapsed() < 500))
                    return drawn;
                sinceShot.start();
                shot = bareWindow->grabWindow();
                drawn = colourCount(shot) > 40;
                return drawn;
            },
            30000);
        shot.save(QDir::current().filePath(u"viewer-webexport-"_s + name + u".png"_s));
        EXPECT_TRUE(drawn) << "the exported page drew " << colourCount(shot) << " colours; loading "
                           << view->property("loading").toBool() << " progress "
                           << view->property("loadProgress").toInt() << " url "
                           << view->property("url").toUrl().toString().toStdString();
        bareWindow->close();
    }
}

TEST_F(ViewerWebExport, aReactExportHoldsTheComponentAndTheSheetShowsItsEstimate)
{
    QTemporaryDir folder;
    openSampleDroppingEdits(u"type-poster"_s);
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
}

TEST_F(ViewerWebExport, anAnswerTooLargeForOneMessageEndsInANoticeNotInAStuckSheet)
{
    QTemporaryDir folder;
    openSampleDroppingEdits(u"canvas-garden"_s);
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
