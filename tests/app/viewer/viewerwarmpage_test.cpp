// The window's viewer page starts with the window, before any document: the home screen shows
// meanwhile with the canvas hidden, and the first document opens into that page.
#include "viewertesting.h"

#include <app/window/mainwindowstate.h>
#include <runtime/rendererview/rendererview.h>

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
    auto *home = m_window->findChild<QQuickItem *>(u"homePlaceholder"_s);
    auto *canvas = m_window->findChild<QQuickItem *>(u"canvasFrame"_s);
    ASSERT_TRUE(home && canvas);
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(canvas->isVisible());

    QSignalSpy pageLoads(view->engine(), &RendererWebEngine::loadStarted);
    openSample(u"shader-flow"_s);
    EXPECT_EQ(pageLoads.count(), 0) << "the first document loaded a page of its own";
    EXPECT_FALSE(home->isVisible());
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_FALSE(coordinator.isPageFresh());

    // With a document open, the next one goes into a new page, and renders there.
    const QUrl poster =
        QUrl::fromLocalFile(sarn::test::sourcePath(u"resources/samples/type-poster.sarn"_s));
    m_content->openSarnFile(poster);
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_content->isDocumentRendered() &&
                   m_content->state().session().document()->url == poster;
        },
        60000));
    EXPECT_EQ(pageLoads.count(), 1);
}
