// A tool caught in an endless loop, or one that takes memory without end: the window ends its
// page (within the probe's time, or within a look once it is past its memory cap), says why
// naming the document, keeps the edits, and loads the tool again only when asked; the next
// document renders in the same window, in a page of its own.
#include "viewertesting.h"

#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorcommands.h>
#include <runtime/editorruntime.h>
#include <runtime/renderer/pagememorywatch.h>
#include <runtime/renderer/pageresponsiveness.h>
#include <runtime/rendererview/rendererview.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using sarn::test::MainWindowTest;
using sarn::test::waitUntil;

namespace viewerstoppedpage_test {

// The page is asked more often and given less time than in the application: the cases hang a
// tool on purpose, and every second of its wait spins a core.
class ViewerStoppedPage : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        using namespace std::chrono_literals;
        PageResponsiveness::setTimesForTests({.probeInterval = 500ms, .answerTimeout = 4000ms});
    }
    static void TearDownTestSuite()
    {
        PageResponsiveness::setTimesForTests(
            {PageResponsiveness::probeInterval, PageResponsiveness::answerTimeout});
    }
};

TEST_F(ViewerStoppedPage, aToolThatNeverReturnsIsEndedAndTheNextDocumentRendersInANewProcess)
{
    RendererCoordinator &coordinator = m_content->rendererView()->coordinator();
    QSignalSpy stopped(&coordinator, &RendererCoordinator::pageEnded);
    QSignalSpy crashed(&coordinator, &RendererCoordinator::pageProcessEnded);
    m_content->openSarnFile(QUrl::fromLocalFile(
        sarn::test::sourcePath(u"tests/fixtures/renderer/endless-loop.sarn"_s)));
    ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));

    // An edit, then the button that never returns.
    EditorCommands &editing = m_content->state().session().commands();
    ASSERT_TRUE(editing.setControlValue(u"level"_s, SarnControlValue::fromNumber(0.7)));
    ASSERT_TRUE(editing.triggerControlAction(u"hang"_s));
    const auto probeTime =
        PageResponsiveness::times().probeInterval + PageResponsiveness::times().answerTimeout;
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }, int(probeTime.count()) + 10000))
        << "the page that stopped responding was not ended";

    SarnErrorNotice *notice = m_content->errorNotice();
    ASSERT_TRUE(
        waitUntil([&] { return notice->message().contains(u"stopped responding"_s); }, 5000));
    const QString title = m_content->state().session().document()->displayTitle();
    EXPECT_TRUE(notice->message().contains(title)) << notice->message().toStdString();
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(m_content->state().runtime().controlValues().value(u"level"_s),
              SarnControlValue::fromNumber(0.7));
    m_window->grabWindow().save(u"viewer-stopped-page.png"_s);

    // Nothing loads the tool again by itself, and its end is no crash to recover from.
    // Fixed, for what must not happen: a reload or a crash report would come meanwhile.
    sarn::test::runEventLoop(3000);
    EXPECT_FALSE(m_content->isDocumentRendered());
    EXPECT_EQ(crashed.count(), 0);
    EXPECT_EQ(stopped.count(), 1);

    // Reload runs it again, with the edit and no question about it.
    RendererView *view = m_content->rendererView();
    QSignalSpy pageLoads(view->engine(), &RendererWebEngine::loadStarted);
    QSignalSpy swaps(view, &RendererView::pageSwapped);
    m_content->commands()->perform(WindowCommand::Reload);
    ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000))
        << "Reload did not render the tool again";
    EXPECT_FALSE(m_content->dialogs()->pendingAlert().has_value());
    // In the spare page made while idle, or in a new page of the view.
    EXPECT_GE(pageLoads.count() + swaps.count(), 1);
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    // The page in the new process has the native channel (its messages arrive: it rendered) and
    // the guards of the one before.
    EXPECT_EQ(pageValue(u"typeof RTCPeerConnection"_s).toString(), u"undefined"_s);

    // Hung again, then another document: it renders in the same window.
    ASSERT_TRUE(editing.triggerControlAction(u"hang"_s));
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 2; }, int(probeTime.count()) + 10000));
    const QUrl poster = QUrl::fromLocalFile(sarn::test::stillToolCopy());
    m_content->openSarnFile(poster);
    ASSERT_TRUE(waitUntil(
        [&] {
            if (const auto &alert = m_content->dialogs()->pendingAlert()) {
                const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                if (dontSave >= 0)
                    m_content->dialogs()->finishAlert(alert->id, dontSave, {});
            }
            const auto &document = m_content->state().session().document();
            return document && document->url == poster && m_content->isDocumentRendered();
        },
        60000))
        << "the next document did not render after a page was ended";
    EXPECT_TRUE(pageValue(u"1 + 1"_s).isValid()) << "the new page does not answer";
    EXPECT_EQ(crashed.count(), 0);
}

// The page's cap is set just above what it holds once the tool is rendered, so the tool's growth
// (50 MB a turn, up to 1.2 GB) crosses it within a few turns on any machine.
TEST_F(ViewerStoppedPage, aToolThatTakesMemoryWithoutEndIsEndedAndTheNextDocumentRenders)
{
    RendererCoordinator &coordinator = m_content->rendererView()->coordinator();
    QSignalSpy ended(&coordinator, &RendererCoordinator::pageEnded);
    QSignalSpy crashed(&coordinator, &RendererCoordinator::pageProcessEnded);
    m_content->openSarnFile(
        QUrl::fromLocalFile(sarn::test::sourcePath(u"tests/fixtures/renderer/memory-hog.sarn"_s)));
    ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));
    const std::optional<qint64> resident =
        m_content->rendererView()->engine()->renderProcessResidentBytes();
    ASSERT_TRUE(resident.has_value()) << "the page's memory cannot be read";
    PageMemoryWatch::setCapForTests(*resident + 300 * 1024 * 1024);

    // The canvas is hidden the moment the page is ended, as the window hides it when it closes
    // the document for the next one: a view hidden while the engine has not yet seen its
    // process end took the engine, and the application, down when it did.
    RendererView *view = m_content->rendererView();
    const QPointer<RendererWebEngine> greedyEngine = view->engine();
    QSignalSpy greedyEnd(greedyEngine.data(), &RendererWebEngine::renderProcessEnded);
    QQuickItem *shownAtTheEnd = nullptr;
    const QMetaObject::Connection hide =
        QObject::connect(&coordinator, &RendererCoordinator::pageEnded, view, [&] {
            shownAtTheEnd = view->item();
            shownAtTheEnd->setVisible(false);
        });
    EditorCommands &editing = m_content->state().session().commands();
    ASSERT_TRUE(editing.setControlValue(u"level"_s, SarnControlValue::fromNumber(0.7)));
    ASSERT_TRUE(editing.triggerControlAction(u"grow"_s));
    const bool wasEnded = waitUntil([&] { return ended.count() == 1; }, 60000);
    QObject::disconnect(hide);
    PageMemoryWatch::setCapForTests(std::nullopt);
    ASSERT_TRUE(wasEnded) << "the page past its memory cap was not ended";
    ASSERT_TRUE(shownAtTheEnd);
    EXPECT_NE(view->engine(), greedyEngine) << "the ended page is still shown";
    // Hidden until the engine has seen the end, or the view is gone.
    ASSERT_TRUE(waitUntil([&] { return !greedyEngine || greedyEnd.count() > 0; }, 30000));
    shownAtTheEnd->setVisible(true);
    EXPECT_EQ(ended.at(0).at(1).value<PageEndReason>(), PageEndReason::TooMuchMemory);
    EXPECT_EQ(ended.at(0).at(0).toUuid(), m_content->state().session().loadID());

    SarnErrorNotice *notice = m_content->errorNotice();
    const QString title = m_content->state().session().document()->displayTitle();
    const QString expected = u"\u201C"_s + title +
                             u"\u201D used too much memory, so its preview was ended. Your "
                             u"edits are kept; Reload runs it again."_s;
    ASSERT_TRUE(waitUntil([&] { return notice->message() == expected; }, 5000))
        << notice->message().toStdString();
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(m_content->state().runtime().controlValues().value(u"level"_s),
              SarnControlValue::fromNumber(0.7));
    EXPECT_FALSE(m_content->isDocumentRendered());
    EXPECT_EQ(m_content->state().session().document()->url.fileName(), u"memory-hog.sarn"_s);
    m_window->grabWindow().save(u"viewer-greedy-page.png"_s);

    // The next document renders in the same window, and the ended page was no crash.
    const QUrl poster = QUrl::fromLocalFile(sarn::test::stillToolCopy());
    m_content->openSarnFile(poster);
    ASSERT_TRUE(waitUntil(
        [&] {
            if (const auto &alert = m_content->dialogs()->pendingAlert()) {
                const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                if (dontSave >= 0)
                    m_content->dialogs()->finishAlert(alert->id, dontSave, {});
            }
            const auto &document = m_content->state().session().document();
            return document && document->url == poster && m_content->isDocumentRendered();
        },
        60000))
        << "the next document did not render after a greedy page was ended";
    EXPECT_TRUE(pageValue(u"1 + 1"_s).isValid()) << "the new page does not answer";
    EXPECT_EQ(crashed.count(), 0);
    EXPECT_EQ(ended.count(), 1);
}

} // namespace viewerstoppedpage_test
