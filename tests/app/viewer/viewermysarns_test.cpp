// My Sarns in the real window against the stand-in's library: signed in, the page lists the
// user's items; an item renamed, duplicated and deleted through its card's menu (the stand-in's
// log shows each call); a generation submitted, its card counting down and finishing into a new
// item that opens in the editor, its "Sarn ready" desktop notice opening it when clicked; a failed
// job showing the service's reason, then dismissed; an item without a cover given its preview
// media when opened; and after a sign-out nothing of the user is left, not even an account
// record that arrives late; a session the service forgot said once, the window signed out and
// the open document kept. An item's document downloaded from its menu to a chosen file; the open
// document of an item renamed and deleted elsewhere follows it, its edits kept. Shot as
// viewer-mysarns-*.png.
#include "support/notificationservice.h"
#include "support/quickitems.h"
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <account/accountauthsheet.h>
#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/capture/accountpreviewvideo.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/clouddocumentflows.h>
#include <app/cloud/previewbackfill.h>
#include <app/shell/windowcommand.h>
#include <app/window/editorchrome.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <app/windowcloud.h>
#include <editor/session/controlediting.h>
#include <editor/session/editorsession.h>
#include <home/create/homecreateflowmodel.h>
#include <home/gallery/mysarnsstore.h>
#include <home/generationsubmission.h>
#include <home/homeaccountstatus.h>
#include <home/homescreen.h>
#include <runtime/editorruntime.h>
#include <standinlibrary.h>
#include <standinwebapi.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace viewermysarns_test {

class ViewerMySarns : public sarn::test::MainWindowTest
{
protected:
    void SetUp() override
    {
        sarn::test::accountStandIn->clearScripts();
        sarn::test::accountStandIn->webAPI().setJobDurationMs(4000);
        // Two tools of Ada's own, made from the samples, and nothing else of hers.
        auto &library = sarn::test::accountStandIn->webAPI().library();
        for (const QString &id : library.items().keys())
            library.remove(u"user_ada"_s, id);
        for (const QString &name : {u"canvas-garden"_s, u"type-poster"_s}) {
            QFile sample(sarn::test::sourcePath(u"resources/samples/"_s + name + u".sarn"_s));
            ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
            const QString id = library.newItemID();
            const QString path = u"library/items/"_s + id + u".sarn"_s;
            library.setBlob(path, sample.readAll());
            const QString title = name == u"type-poster"_s ? u"<b>type</b>-poster"_s : name;
            library.put(u"user_ada"_s, library.makeItem(id, title, path));
            m_itemIDs.append(id);
        }
        signInAsAda();
    }
    void TearDown() override
    {
        auto &library = sarn::test::accountStandIn->webAPI().library();
        for (const QString &id : library.items().keys())
            library.remove(u"user_ada"_s, id);
        signOut();
    }
    void signInAsAda() { sarn::test::signInAsAda(*m_content); }
    void signOut() { sarn::test::signOut(*m_content); }
    QQuickItem *item(const QString &name)
    {
        return sarn::test::findItem(m_window->contentItem(), name);
    }
    void click(QQuickItem *target, const QString &what)
    {
        ASSERT_TRUE(target) << what.toStdString();
        ASSERT_TRUE(waitUntil([&] { return target->isVisible() && target->isEnabled(); }, 10000))
            << what.toStdString() << " never became usable";
        // Cards and flows move in with springs: a click lands where the item comes to rest.
        ASSERT_TRUE(sarn::test::waitUntilAtRest(target, 10000)) << what.toStdString();
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const QString &name) { click(item(name), name); }
    // Through the card's "…" menu.
    void chooseFromMenu(const QString &itemID, const QString &action)
    {
        QQuickItem *card = item(u"galleryCard-my-"_s + itemID);
        ASSERT_TRUE(card) << itemID.toStdString();
        click(sarn::test::findItem(card, u"galleryItemMenuButton"_s), u"the menu button"_s);
        QQuickItem *entry = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                entry = item(u"galleryItemMenu-"_s + action);
                return entry && entry->isVisible();
            },
            10000));
        click(entry, action);
    }
    SarnMySarnsStore &library() const { return *m_content->home()->library(); }
    QStringList calls(const QString &pattern) const
    {
        const QRegularExpression wanted(pattern);
        QStringList found;
        for (const SarnStandInRequest &request : sarn::test::accountStandIn->requests()) {
            const QString call = request.method + u' ' + request.path;
            if (wanted.match(call).hasMatch())
                found.append(call);
        }
        return found;
    }
    void showMySarns()
    {
        click(u"homeNavMySarns"_s);
        ASSERT_TRUE(waitUntil(
            [&] {
                return item(u"galleryCard-my-"_s + m_itemIDs.at(0)) &&
                       item(u"galleryCard-my-"_s + m_itemIDs.at(1));
            },
            30000))
            << "Ada's items never showed";
    }
    void save(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-mysarns-"_s + name + u".png"_s);
    }

    QStringList m_itemIDs;
};

TEST_F(ViewerMySarns, renamesDuplicatesAndDeletesAnItemFromItsMenu)
{
    sarn::test::accountStandIn->clearLog();
    showMySarns();
    EXPECT_EQ(m_content->home()->mySarnsCountText(), u"2"_s);
    save(u"items"_s);
    const QString first = m_itemIDs.at(0);

    // The "…" button opens the menu and a second click on it closes it; Escape closes it too
    // (in the window the user is in).
    m_window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return m_window->isActive(); }, 5000));
    QQuickItem *menuButton =
        sarn::test::findItem(item(u"galleryCard-my-"_s + first), u"galleryItemMenuButton"_s);
    const auto menuShows = [&] {
        QQuickItem *entry = item(u"galleryItemMenu-open"_s);
        return entry && entry->isVisible();
    };
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the button again");
        click(menuButton, u"the menu button"_s);
        ASSERT_TRUE(waitUntil(menuShows, 10000)) << "the menu did not open";
        ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"galleryItemMenu-open"_s), 5000));
        if (byEscape)
            QTest::keyClick(m_window, Qt::Key_Escape);
        else
            click(menuButton, u"the menu button"_s);
        EXPECT_TRUE(waitUntil([&] { return !menuShows(); }, 5000)) << "the menu stays open";
    }

    chooseFromMenu(first, u"rename"_s);
    QQuickItem *field = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            field = item(u"libraryRenameField"_s);
            return field && field->hasActiveFocus();
        },
        10000));
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const char key : QByteArray("Morning garden"))
        QTest::keyClick(m_window, key);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil(
        [&] {
            const SarnGalleryItem *renamed = library().itemWithID(u"my-"_s + first);
            return renamed && renamed->title == u"Morning garden"_s;
        },
        20000));

    chooseFromMenu(first, u"duplicate"_s);
    ASSERT_TRUE(waitUntil([&] { return library().itemCount() == 3; }, 20000));
    EXPECT_EQ(library().items().first().title, u"Morning garden copy"_s);

    chooseFromMenu(m_itemIDs.at(1), u"delete"_s);
    QQuickItem *question = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            question = item(u"libraryDeleteQuestion"_s);
            return question && question->isVisible();
        },
        10000));
    // The server's title is shown as it is, never as markup.
    EXPECT_EQ(question->property("text").toString(), u"Delete <b>type</b>-poster?"_s);
    EXPECT_EQ(question->property("textFormat").toInt(), int(Qt::PlainText));
    // Return answers with the question's default, which for a deletion for good is Cancel.
    m_window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return m_window->isActive(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !question->isVisible(); }, 10000))
        << "Return did not answer the question";
    // The deletion takes a click on Delete, or its own key.
    chooseFromMenu(m_itemIDs.at(1), u"delete"_s);
    ASSERT_TRUE(waitUntil([&] { return question->isVisible(); }, 10000));
    QTest::keyClick(m_window, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return library().itemCount() == 2; }, 20000));
    EXPECT_EQ(library().itemWithID(u"my-"_s + m_itemIDs.at(1)), nullptr);
    EXPECT_EQ(calls(u"^(PATCH|POST|DELETE) /api/desktop/my-sarns/"_s),
              (QStringList{u"PATCH /api/desktop/my-sarns/"_s + first,
                           u"POST /api/desktop/my-sarns/"_s + first + u"/duplicate"_s,
                           u"DELETE /api/desktop/my-sarns/"_s + m_itemIDs.at(1)}));
    EXPECT_TRUE(sarn::test::accountStandIn->violations().isEmpty())
        << sarn::test::accountStandIn->violations().join(u'\n').toStdString();
    save(u"after-actions"_s);

    // The item's public link: on the clipboard, and shown in the alert that says so.
    chooseFromMenu(first, u"publicLink"_s);
    const QString link = sarn::test::accountStandIn->baseURL().toString() + u"p/"_s + first;
    std::optional<AlertRequest> alert;
    ASSERT_TRUE(waitUntil(
        [&] {
            alert = m_content->dialogs()->pendingAlert();
            return alert.has_value();
        },
        20000))
        << m_content->errorNotice()->message().toStdString();
    EXPECT_EQ(alert->messageText, u"Public link copied"_s);
    EXPECT_EQ(alert->informativeText, link);
    EXPECT_EQ(alert->buttons, QStringList{u"OK"_s});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    save(u"link-copied"_s);
    m_content->dialogs()->finishAlert(alert->id, 0, {});
    EXPECT_TRUE(waitUntil([&] { return !m_content->dialogs()->pendingAlert(); }, 10000));
}

TEST_F(ViewerMySarns, aGenerationCountsDownFinishesIntoAnOpenableItemAndAFailureIsDismissed)
{
    // The desktop's notification service, which the finished job's notice goes to.
    sarn::test::ServedNotificationService notices(*sarn::test::accountNotificationBus,
                                                  u"mysarns-notification-service"_s);
    ASSERT_TRUE(notices.isServing());
    showMySarns();
    HomeGenerationSubmission &generation = *m_content->home()->generation();
    // Asked for from the create page as a user does: its draft goes to the service, the home
    // turns to My Sarns with the job's card, and the page starts over.
    m_content->home()->selectPage(int(HomeNavigationModel::Page::OpenCreate));
    click(u"homeCreateCard-credits"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"homeCreatePromptEditor"_s) != nullptr; }, 10000));
    click(u"homeCreatePromptEditor"_s);
    for (const char c : QByteArrayLiteral("a slow sunrise"))
        QTest::keyClick(m_window, c);
    HomeCreateFlowModel &create = *m_content->home()->create();
    ASSERT_TRUE(waitUntil([&] { return create.prompt() == u"a slow sunrise"_s; }, 10000));
    click(u"homeCreateSubmit"_s);
    ASSERT_TRUE(waitUntil([&] { return library().jobCount() == 1; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !create.isSubmitting(); }, 20000));
    EXPECT_EQ(create.draft(), HomeCreateDraft());
    EXPECT_EQ(m_content->home()->navigation()->page(), HomeNavigationModel::Page::MySarns);
    const QString jobID = library().generationJobs().first().id;
    // A job's record changes as it advances, and the grid lays its cards out anew: every look
    // finds the card's parts again.
    static const QRegularExpression countdown(u"^[0-2]:[0-5][0-9]MIN$"_s);
    QString statusText;
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem *status = item(u"generationJobStatus-"_s + jobID);
            QQuickItem *pill = item(u"generationJobPill-"_s + jobID);
            statusText = status ? status->property("text").toString() : QString();
            return status && status->isVisible() && pill && pill->opacity() == 1;
        },
        20000));
    EXPECT_TRUE(countdown.match(statusText).hasMatch()) << statusText.toStdString();
    save(u"job-running"_s);

    // The stand-in finishes it after 4 s: the card goes and the new item comes, marked new.
    ASSERT_TRUE(waitUntil([&] { return library().jobCount() == 0; }, 30000));
    ASSERT_GE(library().itemCount(), 3);
    const SarnGalleryItem made = library().items().first();
    EXPECT_EQ(made.title, u"a slow sunrise"_s);
    EXPECT_TRUE(library().isMarkedNew(made));
    QQuickItem *card = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (card = item(u"galleryCard-"_s + made.id)) != nullptr; }, 20000));
    EXPECT_TRUE(sarn::test::findItem(card, u"galleryCardNewBadge"_s)->isVisible());
    save(u"job-finished"_s);

    // The desktop told of it once; a click on its notice opens the new tool in the editor and
    // brings the window forward.
    ASSERT_TRUE(waitUntil([&] { return !notices.service.shown.isEmpty(); }, 20000))
        << "no desktop notice";
    ASSERT_EQ(notices.service.shown.size(), 1);
    EXPECT_EQ(notices.service.shown.first().at(3).toString(), u"Sarn ready"_s);
    EXPECT_EQ(notices.service.shown.first().at(4).toString(),
              u"a slow sunrise finished generating."_s);
    notices.click(sarn::test::FakeNotificationService::firstID);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->mySarnsItemID() == made.libraryItemID &&
                   m_content->isDocumentRendered();
        },
        60000))
        << "the notice did not open the generated tool";
    save(u"notice-opened"_s);
    m_content->topBar().back();
    ASSERT_TRUE(waitUntil([&] { return !m_content->state().session().document(); }, 20000))
        << "the editor did not go back to the home";
    EXPECT_EQ(m_content->home()->navigation()->page(), HomeNavigationModel::Page::MySarns);

    generation.submitPrompt(u"this one will fail"_s, 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &jobs = library().generationJobs();
            return jobs.size() == 1 && jobs.first().status == u"failed"_s;
        },
        30000));
    const QString failedID = library().generationJobs().first().id;
    QQuickItem *dismiss = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            dismiss = item(u"generationJobDismiss-"_s + failedID);
            return dismiss && dismiss->isVisible();
        },
        20000));
    EXPECT_EQ(item(u"generationJobStage-"_s + failedID)->property("text").toString(), u"Failed"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem *pill = item(u"generationJobPill-"_s + failedID);
            return pill && pill->opacity() == 1;
        },
        10000))
        << "the stage never came";
    // Under the stage, the service's reason, as plain text and within the card.
    QQuickItem *reason = item(u"generationJobFailureReason-"_s + failedID);
    ASSERT_TRUE(reason) << "the card gives no reason";
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->property("text").toString(), u"The generator could not make this Sarn."_s);
    EXPECT_EQ(reason->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_FALSE(reason->property("truncated").toBool());
    QQuickItem *jobCard = item(u"generationJobCard-"_s + failedID);
    ASSERT_TRUE(jobCard);
    const QRectF within = reason->mapRectToItem(jobCard, reason->boundingRect());
    EXPECT_TRUE(QRectF(0, 0, jobCard->width(), jobCard->height()).contains(within));
    QQuickItem *title = item(u"generationJobTitle-"_s + failedID);
    ASSERT_TRUE(title);
    EXPECT_LE(
        reason->mapToItem(jobCard, QPointF(0, reason->property("contentHeight").toReal())).y(),
        title->mapToItem(jobCard, QPointF(0, 0)).y())
        << "the reason runs into the title";
    save(u"job-failed"_s);
    click(u"generationJobDismiss-"_s + failedID);
    ASSERT_TRUE(waitUntil([&] { return library().jobCount() == 0; }, 10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return calls(u"^DELETE /api/desktop/generation-jobs/"_s + failedID + u'$').size() == 1;
        },
        20000));

    // The job's card went: the grid laid its cards out anew.
    click(u"galleryCard-"_s + made.id);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->mySarnsItemID() == made.libraryItemID &&
                   m_content->isDocumentRendered();
        },
        60000))
        << "the generated tool never opened";
    EXPECT_FALSE(library().isMarkedNew(made)) << "opened: no longer new";
}

// An item without a cover opened from the library: once it renders, its cover and preview video
// are made of the canvas and stored with the item (the commit last), and the document stays
// as it was opened.
TEST_F(ViewerMySarns, anItemWithoutACoverGetsItsPreviewMediaWhenOpened)
{
    m_content->capture()->accountPreview().setTimes(
        std::chrono::milliseconds(0), std::chrono::milliseconds(600), std::chrono::seconds(20));
    showMySarns();
    const QString id = m_itemIDs.at(0);
    sarn::test::accountStandIn->clearLog();
    click(u"galleryCard-my-"_s + id);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->mySarnsItemID() == id && m_content->isDocumentRendered();
        },
        60000))
        << "the item never opened";
    const QString commit = u"PATCH /api/library/"_s + id;
    ASSERT_TRUE(waitUntil([&] { return !calls(u"^"_s + commit + u"$"_s).isEmpty(); }, 60000))
        << "no preview media were stored: " << calls(u"."_s).join(u", "_s).toStdString();
    const QStringList stored = calls(u"^PUT /storage/|^"_s + commit + u"$"_s);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last(), commit) << stored.join(u", "_s).toStdString();
    EXPECT_EQ(calls(u"^PUT /storage/.*/cover\\.(jpg|jpeg)$"_s).size(), 1)
        << stored.join(u", "_s).toStdString();
    EXPECT_EQ(calls(u"^PUT /storage/.*/cover\\.webm$"_s).size(), 1)
        << stored.join(u", "_s).toStdString();
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    EXPECT_TRUE(waitUntil([&] { return !m_content->cloud().backfill()->isRunning(); }, 30000));
}

TEST_F(ViewerMySarns, keepsNothingOfTheUserAfterASignOutNotEvenALateAccountRecord)
{
    showMySarns();
    WindowAccount &account = *m_content->account();
    ASSERT_TRUE(waitUntil([&] { return account.desktopAccountSnapshot().has_value(); }, 20000));

    // Ada's record is asked for again, and the answer (hers) comes two seconds later, after
    // she signed out.
    SarnStandInRequest asked;
    asked.method = u"GET"_s;
    asked.path = u"/api/desktop/me"_s;
    asked.query.addQueryItem(u"limit"_s, u"1"_s);
    asked.headers.insert(
        "authorization",
        "Bearer " + sarn::test::accountStandIn->auth().issueTokenFor(u"user_ada"_s).toUtf8());
    SarnStandInReply late = sarn::test::accountStandIn->webAPI().answer(asked);
    ASSERT_EQ(late.status, 200);
    late.delayMs = 2000;
    sarn::test::accountStandIn->script(u"GET"_s, u"/api/desktop/me"_s, late);
    bool answered = false;
    account.refreshDesktopAccount(true, [&] { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return calls(u"^GET /api/desktop/me$"_s).size() > 0; }, 20000));
    signOut();
    EXPECT_EQ(library().itemCount(), 0);
    EXPECT_EQ(library().jobCount(), 0);
    EXPECT_EQ(m_content->home()->mySarnsCountText(), QString());
    EXPECT_FALSE(m_content->home()->accountStatus()->isSignedIn());
    ASSERT_TRUE(waitUntil([&] { return answered; }, 20000)) << "the late answer never came";
    EXPECT_FALSE(account.desktopAccountSnapshot().has_value()) << "a late record was kept";
    EXPECT_EQ(library().itemCount(), 0);
    save(u"signed-out"_s);

    // Signed in again, the record and the library are fetched afresh.
    signInAsAda();
    ASSERT_TRUE(waitUntil([&] { return account.desktopAccountSnapshot().has_value(); }, 20000));
    EXPECT_EQ(account.desktopAccountSnapshot()->clerkUserId, u"user_ada"_s);
    ASSERT_TRUE(waitUntil([&] { return library().itemCount() == 2; }, 20000));
}

// The stand-in forgets every session, as a restart of the service would, while Ada has an item
// open with an edit: the next request of the library's sync, or a cloud save, has its token
// refused and finds the session gone. That is said once; the window shows itself signed out
// with none of her list, the open document keeps its edits, and a cloud save then asks her to
// sign in again.
TEST_F(ViewerMySarns, aSessionTheServiceForgotIsSaidOnceAndSignsOutKeepingTheDocument)
{
    m_content->capture()->accountPreview().setTimes(
        std::chrono::milliseconds(0), std::chrono::milliseconds(600), std::chrono::seconds(20));
    showMySarns();
    const QString id = m_itemIDs.at(0);
    click(u"galleryCard-my-"_s + id);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->mySarnsItemID() == id && m_content->isDocumentRendered();
        },
        60000))
        << "the item never opened";
    const SarnControl *slider = nullptr;
    for (const SarnControl &control : m_content->state().session().document()->session.controls)
        if (!slider && control.isSlider() && control.min && control.max)
            slider = &control;
    ASSERT_TRUE(slider);
    const QString key = slider->key;
    m_content->state().session().editing().setControlValue(
        *slider, SarnControlValue::fromNumber(*slider->max));
    const SarnControlValue edited = m_content->state().runtime().controlValues().value(key);
    ASSERT_TRUE(m_content->state().runtime().isDocumentDirty());
    ASSERT_TRUE(waitUntil([&] { return !m_content->cloud().backfill()->isRunning(); }, 30000));
    const QUuid load = m_content->state().session().loadID();
    const auto documentKept = [&] {
        const auto &document = m_content->state().session().document();
        EXPECT_TRUE(document && document->mySarnsItemID() == id) << "the open document changed";
        EXPECT_EQ(m_content->state().session().loadID(), load) << "the document loaded again";
        EXPECT_TRUE(m_content->state().runtime().isDocumentDirty()) << "the edit was lost";
        EXPECT_EQ(m_content->state().runtime().controlValues().value(key), edited);
    };

    WindowAccount &account = *m_content->account();
    AuthClient &auth = account.auth();
    const SarnErrorNotice &notice = *m_content->errorNotice();
    const QString ended = SarnDesktopAccountError::sessionEnded().errorDescription();
    QStringList said;
    const QMetaObject::Connection saying = QObject::connect(
        &notice, &SarnErrorNotice::presented, [&](const QString &text) { said.append(text); });
    const auto saveWaited = [&] {
        m_content->commands()->perform(WindowCommand::SaveToMySarns);
        EXPECT_TRUE(
            waitUntil([&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000));
    };
    const struct
    {
        const char *name;
        bool bySaving;
        QString shot;
    } ways[] = {{"the library's sync", false, u"session-ended-sync"_s},
                {"a cloud save", true, u"session-ended-save"_s}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        if (!auth.currentUser()) {
            signInAsAda();
            EXPECT_NE(notice.message(), ended) << "signed in again, the notice still says it ended";
        }
        // Signed in with a token kept and the list shown.
        bool fetched = false;
        account.refreshDesktopAccount(true, [&] { fetched = true; });
        ASSERT_TRUE(waitUntil([&] { return fetched; }, 20000));
        library().loadIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return library().itemCount() == 2; }, 20000));
        ASSERT_TRUE(m_content->home()->accountStatus()->isSignedIn());
        said.clear();

        sarn::test::accountStandIn->auth().forgetSessions();
        if (way.bySaving)
            saveWaited();
        else
            library().syncNow();
        ASSERT_TRUE(waitUntil([&] { return !auth.currentUser(); }, 30000))
            << "still signed in: " << said.join(u" | "_s).toStdString();
        // The save's own answers come in after the sign-out's: all of them are waited for.
        if (way.bySaving) {
            ASSERT_TRUE(waitUntil([&] { return account.isAccountAuthPresented(); }, 20000))
                << "the save did not ask to sign in again";
        }
        EXPECT_EQ(said.count(ended), 1) << said.join(u" | "_s).toStdString();
        EXPECT_EQ(notice.message(), ended);
        EXPECT_TRUE(notice.isError());
        EXPECT_FALSE(m_content->home()->accountStatus()->isSignedIn());
        EXPECT_EQ(library().itemCount(), 0) << "the old list is still shown";
        EXPECT_EQ(m_content->home()->mySarnsCountText(), QString());
        documentKept();
        QQuickItem *banner = item(u"errorNotice"_s);
        ASSERT_TRUE(banner);
        ASSERT_TRUE(waitUntil([&] { return banner->opacity() == 1; }, 10000))
            << "the notice never showed";
        ASSERT_TRUE(sarn::test::waitUntilAtRest(banner, 5000));
        save(way.shot);

        // A cloud save now asks to sign in again, and says nothing twice.
        if (account.sheet())
            account.sheet()->dismiss();
        ASSERT_TRUE(waitUntil([&] { return !account.isAccountAuthPresented(); }, 10000));
        saveWaited();
        ASSERT_TRUE(waitUntil([&] { return account.isAccountAuthPresented(); }, 20000));
        EXPECT_FALSE(account.sheet()->isSignedIn());
        EXPECT_EQ(said.count(ended), 1) << said.join(u" | "_s).toStdString();
        documentKept();
        account.sheet()->dismiss();
        ASSERT_TRUE(waitUntil([&] { return !account.isAccountAuthPresented(); }, 10000));
    }
    QObject::disconnect(saying);
}

// The folders the file manager is asked to show, while it lives.
class FolderShown : public QObject
{
    Q_OBJECT

public:
    FolderShown() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FolderShown() override { QDesktopServices::unsetUrlHandler(u"file"_s); }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

TEST_F(ViewerMySarns, downloadsAnItemAndTheOpenDocumentFollowsItsItemRenamedAndDeleted)
{
    sarn::test::accountStandIn->clearLog();
    showMySarns();
    const QString first = m_itemIDs.at(0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FolderShown shown;

    // Download .sarn: the save panel proposes the title, the document lands whole in the file.
    chooseFromMenu(first, u"download"_s);
    QQuickItem *nameField = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            nameField = item(u"savePanelNameField"_s);
            return nameField && nameField->isVisible() && nameField->hasActiveFocus();
        },
        10000))
        << "the save panel did not come";
    EXPECT_EQ(nameField->property("text").toString(), u"canvas-garden.sarn"_s);
    const QString target = folder.filePath(u"garden"_s);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : target)
        QTest::keyClick(m_window, character.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    QFile written(target + u".sarn"_s);
    ASSERT_TRUE(waitUntil([&] { return !shown.urls.isEmpty(); }, 20000)) << "never shown";
    EXPECT_EQ(shown.urls.first(), QUrl::fromLocalFile(folder.path()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    auto &library = sarn::test::accountStandIn->webAPI().library();
    EXPECT_EQ(written.readAll(), library.blob(u"library/items/"_s + first + u".sarn"_s));
    EXPECT_EQ(calls(u"^GET /files/library/items/"_s + first).size(), 1);

    // Opened and edited, then renamed and deleted from a card menu (another window's home does
    // the same through its own screen).
    click(u"galleryCard-my-"_s + first);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->mySarnsItemID() == first &&
                   m_content->isDocumentRendered();
        },
        60000));
    const auto &document = m_content->state().session().document();
    const SarnControl *slider = nullptr;
    for (const SarnControl &control : document->session.controls)
        if (!slider && control.isSlider() && control.min && control.max)
            slider = &control;
    ASSERT_TRUE(slider);
    m_content->state().session().editing().setControlValue(
        *slider, SarnControlValue::fromNumber(*slider->max));
    ASSERT_TRUE(m_content->state().runtime().isDocumentDirty());
    const QUuid load = m_content->state().session().loadID();

    // Renamed from its info popover, as a user types it: the item on the service, the window's
    // title with it, and the edits stay.
    m_content->presentDocumentInfo();
    QQuickItem *infoName = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            infoName = item(u"documentInfoName"_s);
            return infoName && infoName->isVisible() && infoName->hasActiveFocus();
        },
        10000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(infoName, 5000));
    EXPECT_FALSE(infoName->property("readOnly").toBool());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const char key : QByteArray("Dusk garden"))
        QTest::keyClick(m_window, key);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(
        waitUntil([&] { return m_content->chrome().documentTitle() == u"Dusk garden"_s; }, 20000))
        << m_content->errorNotice()->message().toStdString();
    EXPECT_EQ(m_content->home()->library()->itemWithID(u"my-"_s + first)->title, u"Dusk garden"_s);
    EXPECT_EQ(document->mySarnsItemID(), first);
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    save(u"renamed-from-info"_s);

    m_content->home()->libraryItemAction(u"my-"_s + first, u"rename"_s, u"Evening garden"_s);
    ASSERT_TRUE(waitUntil(
        [&] { return m_content->chrome().documentTitle() == u"Evening garden"_s; }, 20000));
    EXPECT_TRUE(m_content->chrome().windowTitle().contains(u"Evening garden"_s))
        << m_content->chrome().windowTitle().toStdString();
    EXPECT_EQ(document->mySarnsItemID(), first);
    save(u"renamed-open"_s);

    m_content->home()->libraryItemAction(u"my-"_s + first, u"delete"_s);
    ASSERT_TRUE(waitUntil([&] { return !document->mySarnsItemID(); }, 20000));
    EXPECT_EQ(document->source, SarnDocumentSource::gallery());
    EXPECT_EQ(m_content->chrome().documentTitle(), u"Evening garden"_s);
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty()) << "the edits stay";
    EXPECT_EQ(m_content->state().session().loadID(), load) << "nothing loaded again";
    EXPECT_EQ(calls(u"^(PATCH|DELETE|PUT|POST) /api/desktop/my-sarns"_s),
              (QStringList{u"PATCH /api/desktop/my-sarns/"_s + first,
                           u"PATCH /api/desktop/my-sarns/"_s + first,
                           u"DELETE /api/desktop/my-sarns/"_s + first}));
    EXPECT_TRUE(sarn::test::accountStandIn->violations().isEmpty())
        << sarn::test::accountStandIn->violations().join(u'\n').toStdString();
}

} // namespace viewermysarns_test

#include "viewermysarns_test.moc"
