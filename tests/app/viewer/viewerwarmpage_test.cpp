// The window's viewer page starts with the window, before any document: the home screen shows
// meanwhile with the canvas hidden, and the first document opens into that page; a window
// started with a file opens it into that page without a home screen.
#include "viewertesting.h"

#include <app/shell/openurlqueue.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <runtime/rendererview/rendererview.h>

#include <QDir>
#include <QPointer>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using sarn::test::MainWindowTest;
using sarn::test::waitUntil;

namespace {

class ViewerWarmPage : public MainWindowTest
{};

} // namespace

TEST_F(ViewerWarmPage, isReadyBeforeAnyDocumentAndTheFirstOpenRendersInIt)
{
    RendererView *view = m_content->rendererView();
    ASSERT_NE(view, nullptr);
    RendererCoordinator &coordinator = view->coordinator();
    ASSERT_TRUE(waitUntil([&] { return coordinator.isViewerLoaded(); }, 60000))
        << "the page was not ready before any document";
    EXPECT_FALSE(m_content->hasDocument());
    EXPECT_TRUE(coordinator.isPageFresh());

    // The home screen shows; the canvas stays hidden until a document.
    QPointer<QQuickItem> home = m_window->findChild<QQuickItem *>(u"homeView"_s);
    auto *canvas = m_window->findChild<QQuickItem *>(u"canvasFrame"_s);
    ASSERT_TRUE(home && canvas);
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(canvas->isVisible());
    // Popovers, sheets and panels are made when first shown. The hidden popups a new window still
    // makes at start, beside the command menus and tool tips, are the top bar's menus, its
    // version history popover and the home library's two dialogs; any other is one too many.
    QStringList hiddenPopups;
    for (const QObject *object : m_window->findChildren<QObject *>())
        if (object->inherits("QQuickPopup") && !object->inherits("QQuickMenu") &&
            !object->inherits("QQuickToolTip"))
            hiddenPopups.append(object->objectName());
    hiddenPopups.sort();
    EXPECT_EQ(hiddenPopups, (QStringList{u"captureToolbarMenu"_s, u"displayMenu"_s,
                                         u"libraryDeleteDialog"_s, u"libraryRenameDialog"_s,
                                         u"shareExportMenu"_s, u"versionHistoryPopover"_s}));

    QSignalSpy pageLoads(view->engine(), &RendererWebEngine::loadStarted);
    openStillTool();
    EXPECT_EQ(pageLoads.count(), 0) << "the first document loaded a page of its own";
    EXPECT_FALSE(home && home->isVisible());
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_FALSE(coordinator.isPageFresh());
    // The hidden home screen is let go of once the document has rendered.
    EXPECT_TRUE(waitUntil([&] { return home.isNull(); }, 10000))
        << "the home screen was kept while the document shows";

    // With a document open, the next one goes into a new page, and renders there.
    const QUrl poster = QUrl::fromLocalFile(sarn::test::stillCopyOf(u"type-poster"_s));
    m_content->openSarnFile(poster);
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_content->isDocumentRendered() &&
                   m_content->state().session().document()->url == poster;
        },
        60000));
    EXPECT_EQ(pageLoads.count(), 1);
}

// Once a document has rendered and the window has been idle a moment, a spare page waits in a
// view of its own; the next document goes into it, loading no page, and renders there; the view
// of the page before goes, and a new spare is made once this one has rendered.
TEST_F(ViewerWarmPage, theNextDocumentGoesIntoTheSparePageMadeWhileIdle)
{
    RendererView *view = m_content->rendererView();
    ASSERT_NE(view, nullptr);
    openStillTool();
    ASSERT_TRUE(waitUntil([&] { return view->hasReadySparePage(); }, 30000))
        << "no spare page was made ready after the first document";
    RendererWebEngine *before = view->engine();
    QPointer<QQuickItem> beforeItem(view->item());
    QSignalSpy beforeLoads(before, &RendererWebEngine::loadStarted);
    QSignalSpy swaps(view, &RendererView::pageSwapped);

    const QUrl poster = QUrl::fromLocalFile(sarn::test::stillCopyOf(u"type-poster"_s));
    m_content->openSarnFile(poster);
    ASSERT_TRUE(waitUntil([&] { return swaps.count() == 1; }, 30000));
    RendererWebEngine *after = view->engine();
    ASSERT_NE(after, before);
    QSignalSpy afterLoads(after, &RendererWebEngine::loadStarted);
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_content->isDocumentRendered() &&
                   m_content->state().session().document()->url == poster;
        },
        60000));
    EXPECT_EQ(afterLoads.count(), 0) << "the spare page loaded a page again";
    EXPECT_EQ(beforeLoads.count(), 0);
    EXPECT_TRUE(view->item()->isVisible());
    EXPECT_EQ(pageValue(u"document.querySelectorAll('iframe').length"_s).toInt(), 1);
    // The page before is gone with its view.
    ASSERT_TRUE(waitUntil([&] { return beforeItem.isNull(); }, 5000));
    // And another spare is made for the document after.
    EXPECT_TRUE(waitUntil([&] { return view->hasReadySparePage(); }, 30000));
    m_window->grabWindow().save(u"viewer-spare-page.png"_s);
}

// A window started with a file reads it while the window is made, and the window is made for
// it: the home screen is never made, and the page it loaded before the window takes the
// document. A file that is not there leaves the home screen to show, with the notice.
TEST_F(ViewerWarmPage, aWindowStartedWithAFileShowsItWithoutMakingTheHomeScreen)
{
    struct Case
    {
        QString path;
        bool opens;
    };
    const Case cases[] = {
        {sarn::test::stillToolCopy(), true},
        {QDir(QDir::tempPath()).filePath(u"sarn-no-such-launch-file.sarn"_s), false},
    };
    for (const Case &launch : cases) {
        SCOPED_TRACE(launch.path.toStdString());
        ContentView started(SarnPreferencesStore::shared(),
                            SarnStandaloneRuntime::bundledConfiguration());
        SarnViewerOpenURLQueue::enqueue(QUrl::fromLocalFile(launch.path));
        started.openLaunchFiles();
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQuickWindow *window = sarn::loadMainWindow(engine, started);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        RendererView *view = started.rendererView();
        ASSERT_NE(view, nullptr);
        QSignalSpy pageLoads(view->engine(), &RendererWebEngine::loadStarted);
        const auto homeShows = [&] {
            const auto *home = window->findChild<QQuickItem *>(u"homeView"_s);
            return home && home->isVisible();
        };
        if (launch.opens) {
            EXPECT_FALSE(window->findChild<QQuickItem *>(u"homeView"_s))
                << "the home screen was made for a window started with a file";
            ASSERT_TRUE(waitUntil([&] { return started.isDocumentRendered(); }, 60000));
            EXPECT_EQ(started.state().session().document()->url, QUrl::fromLocalFile(launch.path));
            EXPECT_FALSE(window->findChild<QQuickItem *>(u"homeView"_s));
            EXPECT_EQ(pageLoads.count(), 0) << "the document loaded a page of its own";
        } else {
            ASSERT_TRUE(waitUntil(homeShows, 30000)) << "no home screen without the file";
            EXPECT_FALSE(started.hasDocument());
            EXPECT_FALSE(started.errorNotice()->message().isEmpty());
        }
        EXPECT_FALSE(started.isOpeningLaunchFile());
        window->close();
    }
}
