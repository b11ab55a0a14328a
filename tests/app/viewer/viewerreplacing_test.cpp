// Every way another document takes the open one's place asks about its unsaved edits first; after
// "Don't Save", a step that ends without a new document (a cancelled open panel, a file that
// cannot be read, a download that fails) leaves the document as it was: its edits shown and
// still counted as unsaved, so a quit asks about them again. Against the service stand-in, for
// the gallery and My Sarns items.
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/shell/appdelegate.h>
#include <app/shell/commandregistry.h>
#include <app/shell/sarnfileurl.h>
#include <app/window/errornotice.h>
#include <editor/session/controlediting.h>
#include <editor/session/editorsession.h>
#include <home/gallery/gallerystore.h>
#include <home/gallery/mysarnsstore.h>
#include <home/homescreen.h>
#include <runtime/editorruntime.h>
#include <standinlibrary.h>
#include <standinwebapi.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace viewerreplacing_test {

class ViewerReplacingDocument : public sarn::test::MainWindowTest
{
protected:
    void SetUp() override
    {
        sarn::test::accountStandIn->clearScripts();
        // One tool of Ada's own in My Sarns.
        auto &library = sarn::test::accountStandIn->webAPI().library();
        QFile sample(sarn::test::sourcePath(u"resources/samples/canvas-garden.sarn"_s));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        m_libraryID = library.newItemID();
        const QString path = u"library/items/"_s + m_libraryID + u".sarn"_s;
        library.setBlob(path, sample.readAll());
        library.put(u"user_ada"_s, library.makeItem(m_libraryID, u"Garden"_s, path));
        sarn::test::signInAsAda(*m_content);
    }
    void TearDown() override
    {
        sarn::test::accountStandIn->clearScripts();
        sarn::test::accountStandIn->webAPI().library().remove(u"user_ada"_s, m_libraryID);
        sarn::test::signOut(*m_content);
    }

    // A file named .sarn that holds no document: its read fails.
    QUrl unreadableFile()
    {
        const QString path = m_folder.filePath(u"broken.sarn"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("{not json") < 0)
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return QUrl::fromLocalFile(path);
    }
    // Answers the save question with "Don't Save" once it shows.
    void answerDontSave()
    {
        ASSERT_TRUE(
            waitUntil([&] { return m_content->dialogs()->pendingAlert().has_value(); }, 20000))
            << "the save question was never asked";
        const AlertRequest alert = *m_content->dialogs()->pendingAlert();
        const int dontSave = int(alert.buttons.indexOf(u"Don't Save"_s));
        ASSERT_GE(dontSave, 0) << alert.messageText.toStdString();
        m_content->dialogs()->finishAlert(alert.id, dontSave, {});
    }
    bool noticeShown() const { return !m_content->errorNotice()->message().isEmpty(); }

    QTemporaryDir m_folder;
    QString m_libraryID;
};

TEST_F(ViewerReplacingDocument, dontSaveKeepsTheEditsWhenNothingTakesTheDocumentsPlace)
{
    SarnGalleryStore &gallery = *m_content->home()->gallery();
    SarnMySarnsStore &library = *m_content->home()->library();
    gallery.loadIfNeeded();
    library.loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !gallery.items().isEmpty(); }, 30000))
        << "the gallery never listed an item";
    const QString libraryItem = u"my-"_s + m_libraryID;
    ASSERT_TRUE(waitUntil([&] { return library.itemWithID(libraryItem); }, 30000))
        << "My Sarns never listed Ada's item";
    const QString galleryItem = gallery.items().first().id;

    struct Case
    {
        const char *flow;
        // Starts the flow, before the question.
        std::function<void()> start;
        // Ends it after "Don't Save" without a new document; true once it has.
        std::function<bool()> end;
    };
    bool panelCancelled = false;
    const Case cases[] = {
        {"Open, its panel cancelled",
         [&] {
             m_window->requestActivate();
             ASSERT_TRUE(waitUntil([&] { return m_window->isActive(); }, 5000));
             QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
         },
         [&] {
             if (const auto panel = m_content->dialogs()->pendingFilePanel()) {
                 m_content->dialogs()->finishFilePanel(panel->id, {});
                 panelCancelled = true;
             }
             return panelCancelled;
         }},
        {"Open Recent, a file that cannot be read",
         [&] { m_content->commands()->perform(WindowCommand::OpenRecentFile, unreadableFile()); },
         [&] { return noticeShown(); }},
        {"a drop, a file that cannot be read",
         [&] { m_content->dropReceiver()->performDrop({unreadableFile()}); },
         [&] { return noticeShown(); }},
        {"a second launch, a file that cannot be read",
         [&] { AppDelegate().openURLs({unreadableFile()}); }, [&] { return noticeShown(); }},
        {"Reload, the file no longer a document",
         [&] {
             QFile file(m_content->state().session().document()->url.toLocalFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("{not json");
             file.close();
             m_content->commands()->perform(WindowCommand::Reload);
         },
         [&] { return noticeShown(); }},
        {"a gallery item, its download failed",
         [&] {
             sarn::test::accountStandIn->script(
                 u"GET"_s, u"/gallery/files/.*"_s,
                 SarnStandInReply::error(503, u"The gallery is resting."_s), -1);
             m_content->home()->openGalleryItem(galleryItem);
         },
         [&] { return noticeShown(); }},
        {"a My Sarns item, its download failed",
         [&] {
             sarn::test::accountStandIn->script(
                 u"GET"_s, u"/files/library/.*"_s,
                 SarnStandInReply::error(503, u"The library is resting."_s), -1);
             m_content->home()->libraryItemAction(libraryItem, u"open"_s);
         },
         [&] { return noticeShown(); }},
    };
    int opened = 0;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.flow);
        sarn::test::accountStandIn->clearScripts();
        // A file of its own each time: the wait for the open knows it by its address.
        const QUrl open = QUrl::fromLocalFile(
            m_folder.filePath(u"still-"_s + QString::number(++opened) + u".sarn"_s));
        ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), open.toLocalFile()));
        openDroppingEdits(open);
        SarnControl slider;
        for (const SarnControl &control : m_content->state().session().document()->session.controls)
            if (control.isSlider() && control.min && control.max)
                slider = control;
        ASSERT_FALSE(slider.key.isEmpty()) << "the still tool has no slider";
        const SarnControlValue edited = SarnControlValue::fromNumber(*slider.max);
        m_content->state().session().editing().setControlValue(slider, edited);
        ASSERT_TRUE(m_content->state().runtime().isDocumentDirty());
        m_content->errorNotice()->clearErrorNotice();

        test.start();
        answerDontSave();
        // The notice of a failed read or download comes once it has ended.
        ASSERT_TRUE(waitUntil([&] { return test.end(); }, 30000)) << "the flow never ended";

        const auto &document = m_content->state().session().document();
        ASSERT_TRUE(document);
        EXPECT_EQ(document->url, open);
        EXPECT_TRUE(m_content->state().runtime().isDocumentDirty())
            << "the edits no longer count as unsaved";
        EXPECT_EQ(m_content->state().runtime().controlValues().value(slider.key), edited);
    }
}

} // namespace viewerreplacing_test
