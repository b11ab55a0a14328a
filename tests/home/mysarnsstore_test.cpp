// The cloud library's store against the stand-in's library and generation jobs on 127.0.0.1,
// both on one manual clock: the first load and paging, the sync loop's pauses, a job followed
// to its item, a failed job, the item actions, a reset's late answers and the job rules.
#include "support/eventloopwait.h"

#include <document/texttools.h>
#include <home/gallery/gallerygridmodel.h>
#include <home/gallery/generationassetcache.h>
#include <home/gallery/generationjobrules.h>
#include <home/gallery/mysarnsstore.h>
#include <home/gallery/sessiontokensource.h>
#include <home/generationsubmission.h>
#include <home/homeaccountstatus.h>
#include <home/homeactions.h>
#include <home/homenavigationmodel.h>
#include <service/serviceclock.h>
#include <standin.h>
#include <standinauth.h>
#include <standinwebapi.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace mysarnsstore_test {

// A signed-in user's tokens from the stand-in's sign-in service, asked for like the window's
// account does: the kept one unless a fresh one is asked for.
class StandInTokens : public SarnSessionTokenSource
{
public:
    explicit StandInTokens(SarnServiceStandIn &standIn)
        : m_standIn(standIn)
    {}

    bool hasSession() const override { return !userID.isEmpty(); }
    // A fresh token is issued when the caller asks for one or when userID changed since the last
    // call, so Bob can't be handed Ada's token. Otherwise the kept one goes out again with no look
    // at its age: an expired token is found out by the service's refusal. With no user, done gets
    // nullopt. The answer is queued on context, so it comes after this call has returned, and Qt
    // drops it if context is destroyed first.
    void sessionToken(bool fresh, QObject *context,
                      std::function<void(const std::optional<QString> &)> done) override
    {
        ++asked;
        // Counted apart from asked, so that a test can tell a retry with a new token from an
        // ordinary request.
        freshAsked += fresh ? 1 : 0;
        std::optional<QString> token;
        if (!userID.isEmpty()) {
            if (fresh || m_keptUser != userID)
                m_kept = m_standIn.auth().issueTokenFor(userID);
            m_keptUser = userID;
            token = m_kept;
        }
        QMetaObject::invokeMethod(
            context, [done, token] { done(token); }, Qt::QueuedConnection);
    }

    // Tests switch the user by assigning here; an empty string means that nobody is signed in.
    QString userID = u"user_ada"_s;
    int asked = 0;
    int freshAsked = 0;

private:
    SarnServiceStandIn &m_standIn;
    QString m_kept;
    QString m_keptUser;
};

class MySarnsStore : public testing::Test
{
protected:
    MySarnsStore()
    {
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        // The marks of new items are kept in QSettings, which outlives a store and a test; marks
        // left by an earlier test would show up in this one.
        QSettings().remove(SarnMySarnsStore::newItemsKey);
        // Six seconds against polls 1.6 s apart: the job still runs at the third poll (4.8 s) and
        // is done at the fourth (6.4 s). Tests that need another moment set their own duration.
        m_standIn.webAPI().setJobDurationMs(6000);
    }

    // Each call builds a new store over the same clock, tokens and folders, so a second store
    // finds the files an earlier one left, as after a restart. The oversized host is passed as a
    // raw pointer: declare it before the store, so that it is destroyed after it.
    std::unique_ptr<SarnMySarnsStore> store(SarnOversizedGenerationHost *oversized = nullptr)
    {
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = m_standIn.baseURL();
        endpoint.network = &m_network;
        endpoint.clock = &m_clock;
        SarnMySarnsStore::Services services;
        services.account = SarnDesktopAccountClient(endpoint);
        services.gallery = SarnGalleryClient(endpoint, u"key"_s, m_folder.filePath(u"d"_s));
        services.tokens = &m_tokens;
        services.clock = &m_clock;
        services.materializedFolder = m_folder.filePath(u"made"_s);
        services.assetsFolder = m_folder.filePath(u"assets"_s);
        services.oversized = oversized;
        return std::make_unique<SarnMySarnsStore>(services);
    }
    // Titles count from zero again at each call, so a later call adds another "Tool 0". Tests use
    // that title to recognise the item added last.
    void addItems(const QString &userID, int count)
    {
        auto &library = m_standIn.webAPI().library();
        for (int index = 0; index < count; ++index) {
            const QString id = library.newItemID();
            // The document is stored under the same path that the item is then given, so the
            // item's address leads to a real file.
            library.setBlob(u"library/items/"_s + id + u".sarn"_s, R"({"title":"t"})");
            library.put(userID, library.makeItem(id, u"Tool "_s + QString::number(index),
                                                 u"library/items/"_s + id + u".sarn"_s));
        }
    }
    // The path is matched as a pattern, so "/files/.*" counts every download. Counts run from the
    // start of the test or from the last clearLog().
    qsizetype count(const QString &method, const QString &path) const
    {
        return m_standIn.requests(method, path).size();
    }
    // Brings a store to the state most tests start from: first page in, first sync done,
    // everything waiting on the clock. It expects exactly one sync in the log, so a test that does
    // this twice must clear the log in between. An ASSERT in a helper leaves the helper and not
    // the test, so the test body goes on after a failure here.
    void loaded(SarnMySarnsStore &library)
    {
        library.loadIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return library.hasLoadedLibraryPage(); }, 20000));
        // The loop's first cycle runs at once.
        ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, u"/api/desktop/my-sarns/sync"_s) == 1; },
                              20000));
        settled(library);
    }
    // The loop and every poller wait on the clock again: what the next advance starts is theirs.
    void settled(const SarnMySarnsStore &library)
    {
        // Call this before moving the clock. A loop or poller still busy with a request would
        // begin its wait after the advance and count from the new time, and the request counts
        // that tests expect would shift. With no job polled, all_of over the empty list is true
        // and the sync loop alone decides.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QStringList polled = library.polledJobIDs();
                return library.isSyncPausing() &&
                       std::all_of(polled.begin(), polled.end(),
                                   [&](const QString &id) { return library.isPollerWaiting(id); });
            },
            20000));
    }
    // Posts straight to the service, past the store, which learns of the job from its next sync or
    // from trackSubmittedJob(). The token is issued directly too, so the counters in m_tokens stay
    // as they were. A failed request gives an empty job and marks the test as failed without
    // ending it.
    SarnDesktopGenerationJob submit(const QString &prompt)
    {
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = m_standIn.baseURL();
        endpoint.network = &m_network;
        endpoint.clock = &m_clock;
        std::optional<SarnDesktopResult<SarnDesktopGenerationJobEnvelope>> result;
        SarnDesktopGenerateValue value;
        value.prompt = prompt;
        value.variantCount = 1;
        SarnDesktopAccountClient(endpoint).createGenerationJob(
            m_standIn.auth().issueTokenFor(m_tokens.userID), value, &m_context,
            [&](const auto &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
        return result && result->ok() ? result->value().job : SarnDesktopGenerationJob{};
    }
    // Moves the clock on by one poll interval and waits for the poll it starts.
    void nextPoll(const SarnMySarnsStore &library, const QString &jobID)
    {
        const QString path = u"/api/desktop/generation-jobs/"_s + jobID;
        // Taken before the clock moves, since the advance itself may set off the poll that is
        // waited for below.
        const qsizetype before = count(u"GET"_s, path);
        // The steps add up: after n calls the clock stands n × 1.6 s later, which is how the tests
        // work out which poll first sees a job done. The job must still be polled, or the wait
        // below runs out its 20 s.
        m_clock.advance(std::chrono::milliseconds(1600));
        ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, path) > before; }, 20000));
        settled(library);
    }

    SarnManualServiceClock m_clock;
    SarnServiceStandIn m_standIn{&m_clock};
    StandInTokens m_tokens{m_standIn};
    QNetworkAccessManager m_network;
    QTemporaryDir m_folder;
    QObject m_context;
};

// Of 25 items the first page holds 20 and says there is more, shown as "20+". The second page
// brings the other five, and the plus goes because the count is now complete.
TEST_F(MySarnsStore, loadsTwentyAtATimeAndCountsWhatIsListed)
{
    addItems(u"user_ada"_s, 25);
    addItems(u"user_bob"_s, 2); // someone else's: never listed
    auto library = store();
    EXPECT_EQ(library->countText(), QString());
    library->loadIfNeeded();
    library->loadIfNeeded(); // one first load at a time
    // The text changes within the call: empty before any load, dots while the first page is on its
    // way.
    EXPECT_EQ(library->countText(), u"..."_s);
    ASSERT_TRUE(waitUntil([&] { return library->itemCount() == 20; }, 20000));
    EXPECT_EQ(library->countText(), u"20+"_s);
    EXPECT_TRUE(library->canLoadMore());
    library->loadNextPage();
    ASSERT_TRUE(waitUntil([&] { return library->itemCount() == 25; }, 20000));
    EXPECT_EQ(library->countText(), u"25"_s);
    EXPECT_FALSE(library->canLoadMore());

    const auto pages = m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s);
    // Two requests in all: the first page and the next one. Had the repeated loadIfNeeded() above
    // asked again, there would be three.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0).query.toString(), u"limit=20"_s);
    EXPECT_EQ(pages.at(1).query.toString(), u"limit=20&cursor=20"_s);
    const SarnGalleryItem &first = library->items().first();
    EXPECT_TRUE(first.id.startsWith(u"my-"_s));
    EXPECT_EQ(first.authorName, u"My Sarns"_s);
    // A listed item's id is its library id behind "my-". The store's actions take the bare library
    // id, while itemWithID() takes the prefixed one.
    EXPECT_EQ(u"my-"_s + first.libraryItemID.value_or(QString()), first.id);
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u", "_s).toStdString();
}

TEST_F(MySarnsStore, syncsEveryTwentyFiveSecondsIdleEveryFourWhileAJobRunsAndNeverInABurst)
{
    // The clock moves 654 s in this test (25 + 25 + 4 + 600), so the job and the token are given
    // an hour each. With the usual six seconds the job would end midway and the pause would go
    // back to 25 s.
    m_standIn.webAPI().setJobDurationMs(3'600'000);
    m_standIn.auth().setTokenLifetimeMs(3'600'000);
    auto library = store();
    loaded(*library);
    const QString sync = u"/api/desktop/my-sarns/sync"_s;
    EXPECT_EQ(library->syncPause(), std::chrono::milliseconds(25'000));
    // The pause is tried at both sides of its edge: nothing is due one millisecond early, and the
    // next millisecond starts the second cycle.
    m_clock.advance(std::chrono::milliseconds(24'999));
    EXPECT_EQ(count(u"GET"_s, sync), 1);
    m_clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, sync) == 2; }, 20000));
    settled(*library);

    // A job listed by a sync shortens the pause to 4 s once that cycle ends.
    submit(u"a clock"_s);
    // The job was given to the service alone, so the store can't know of it before this sync, the
    // third, lists it. The short pause therefore begins after this cycle and not at the
    // submission.
    m_clock.advance(std::chrono::milliseconds(25'000));
    ASSERT_TRUE(waitUntil([&] { return library->jobCount() == 1; }, 20000));
    settled(*library);
    EXPECT_EQ(library->syncPause(), std::chrono::milliseconds(4'000));
    EXPECT_EQ(count(u"GET"_s, sync), 3);
    m_clock.advance(std::chrono::milliseconds(3'999));
    EXPECT_EQ(count(u"GET"_s, sync), 3);
    m_clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, sync) == 4; }, 20000));
    settled(*library);

    // A wake after a long sleep: one cycle, then the usual pause, never the missed ones.
    const qsizetype polls =
        m_standIn.requests(u"GET"_s, u"/api/desktop/generation-jobs/.*"_s).size();
    // Ten minutes would hold 150 pauses of 4 s and 375 polls 1.6 s apart. One sync and one poll
    // are expected, because each waits again only after its request has been answered.
    m_clock.advance(std::chrono::minutes(10));
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, sync) == 5; }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_standIn.requests(u"GET"_s, u"/api/desktop/generation-jobs/.*"_s).size() ==
                   polls + 1;
        },
        20000));
    settled(*library);
    // Counted again once the loop and the poller are waiting: the waits above end as soon as the
    // number fits, and a burst might still have been under way at that moment.
    EXPECT_EQ(count(u"GET"_s, sync), 5);
    EXPECT_EQ(m_standIn.requests(u"GET"_s, u"/api/desktop/generation-jobs/.*"_s).size(), polls + 1);
}

// The whole path of a successful job: card and poller at once, three polls that find it running, a
// fourth that finds it done, then the item in the list, its mark, the notice and the document kept
// on disk.
TEST_F(MySarnsStore, followsASubmittedJobToItsNewItemWithinOnePoll)
{
    auto library = store();
    loaded(*library);
    QSignalSpy ready(library.get(), &SarnMySarnsStore::generationReady);
    const SarnDesktopGenerationJob job = submit(u"a slow sunrise"_s);
    library->trackSubmittedJob(job);
    // Both the card and the poller are there as soon as trackSubmittedJob() returns, before any
    // request has been made.
    EXPECT_EQ(library->jobCount(), 1);
    EXPECT_EQ(library->polledJobIDs(), QStringList{job.id});

    // The stand-in finishes it 6 s after it was made: the fourth poll sees it done.
    for (int poll = 0; poll < 3; ++poll)
        nextPoll(*library, job.id);
    EXPECT_EQ(library->jobCount(), 1);
    EXPECT_EQ(library->generationJobs().first().status, u"running"_s);
    nextPoll(*library, job.id);
    // The item must already be in the list when the card goes; the checks that follow read it
    // without another wait.
    ASSERT_TRUE(waitUntil([&] { return library->jobCount() == 0; }, 20000));
    ASSERT_FALSE(library->items().isEmpty());
    const SarnGalleryItem item = library->items().first();
    EXPECT_EQ(item.title, u"a slow sunrise"_s);
    EXPECT_TRUE(library->isMarkedNew(item));
    // The mark is stored under the library id, without the "my-" that the listed item's id
    // carries.
    EXPECT_EQ(QSettings().value(SarnMySarnsStore::newItemsKey).toStringList(),
              QStringList{*item.libraryItemID});
    // The signal carries three values: the notice's title, its text and the library id of the item
    // it leads to.
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.at(0).at(1).toString(), u"a slow sunrise finished generating."_s);
    // The notice leads to the new item.
    EXPECT_EQ(ready.at(0).at(2).toString(), *item.libraryItemID);
    EXPECT_TRUE(library->polledJobIDs().isEmpty());

    // A new item opens from the document kept at its end, without a download.
    std::optional<SarnGalleryResult<QString>> opened;
    library->downloadItem(item, [&](const auto &r) { opened = r; });
    // Checked with no event loop in between: for a kept document the answer comes within the call.
    // The count of "/files/" requests below shows that the network was not used.
    ASSERT_TRUE(opened && opened->ok());
    EXPECT_TRUE(opened->value().startsWith(m_folder.path()));
    EXPECT_EQ(count(u"GET"_s, u"/files/.*"_s), 0);
    // Seeing the item ends the use of the kept document: the same call now fetches the file, which
    // makes the one "/files/" request.
    library->markItemSeen(*item.libraryItemID);
    // Without this reset the first answer would still be there and the wait below would end at
    // once.
    opened.reset();
    library->downloadItem(item, [&](const auto &r) { opened = r; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }, 20000));
    EXPECT_TRUE(opened->ok());
    EXPECT_EQ(count(u"GET"_s, u"/files/.*"_s), 1);
}

// The assets a job was submitted with: one picture, embedded as a data URL, in the form a
// document's reader gives it (its field made).
SarnAssetState submittedAssets()
{
    const SarnAssetState state(
        u"image"_s, u"image"_s, 1,
        {SarnAssetItem(u"asset-1"_s, u"image"_s, std::nullopt, u"ref.png"_s, u"image/png"_s, 4,
                       "data:image/png;base64,UE5HIQ==")});
    // The state goes through its JSON form and back because tests compare it, with ==, to states
    // read from files and documents. Those have been through the same reader, so both sides carry
    // the same fields.
    return SarnAssetState::fromJsonObject(state.jsonObject(), QJsonValue());
}

// The alert and the save panel of a generated document too large for the library, answered
// as the user would, once each.
struct AnsweringHost : SarnOversizedGenerationHost
{
    // Keeps what the user would have been shown and answers with the button set beforehand. The
    // answer is queued, like a real dialog's, so the store must cope with done being called after
    // this function has returned. The button is copied at the time of asking.
    void askAboutOversizedGeneration(const QString &message, const QString &informative,
                                     const QStringList &shown,
                                     std::function<void(int)> done) override
    {
        messages.append(message);
        informatives.append(informative);
        buttons = shown;
        QMetaObject::invokeMethod(
            qApp, [done, answer = button] { done(answer); }, Qt::QueuedConnection);
    }
    // Writes no file. It keeps the title and the text it was given, and reports whatever outcome
    // the test put into save.
    void saveFullGeneratedDocument(const QString &title, const QString &text,
                                   const QString &message, const QString &prompt,
                                   std::function<void(SarnFullDocumentSave)> done) override
    {
        savedTitles.append(title);
        savedTexts.append(text);
        panelMessage = message;
        panelPrompt = prompt;
        QMetaObject::invokeMethod(
            qApp, [done, answer = save] { done(answer); }, Qt::QueuedConnection);
    }

    // An index into the buttons shown: 0 keeps the item without its assets, 1 saves the full
    // document locally, 2 cancels. The tests use -1 for an alert closed in some other way.
    int button = 2;
    // The default value, with nothing saved and no error, stands for a cancelled panel.
    SarnFullDocumentSave save;
    QStringList messages, informatives, buttons, savedTitles, savedTexts;
    QString panelMessage, panelPrompt;
};

// The document the library holds for an item now, as the stand-in stores it.
QString storedDocument(SarnServiceStandIn &standIn, const QString &itemID)
{
    // The blob's key is the part of the item's address after the service's "files/": an address
    // ending in "files/library/items/a.sarn" gives "library/items/a.sarn". An unknown item, or an
    // address outside the service, gives an empty string.
    const QString url = standIn.webAPI().items().value(itemID).value(u"sarnUrl"_s).toString();
    const QString files = standIn.baseURL().toString() + u"files/"_s;
    return url.startsWith(files)
               ? QString::fromUtf8(standIn.webAPI().storedBlob(url.mid(files.size())))
               : QString();
}

TEST_F(MySarnsStore, aFinishedJobsDocumentGoesBackWithTheAssetsItWasSubmittedWith)
{
    // One millisecond, so the first poll already finds the job done.
    m_standIn.webAPI().setJobDurationMs(1);
    auto library = store();
    loaded(*library);
    QSignalSpy ready(library.get(), &SarnMySarnsStore::generationReady);
    const SarnDesktopGenerationJob job = submit(u"with my picture"_s);
    library->trackSubmittedJob(job, submittedAssets());
    // Read straight after trackSubmittedJob() with no wait: the assets must be on disk when it
    // returns, since the app may quit at any time before the job ends.
    const auto kept = sarn::generationassets::loadAssets(m_folder.filePath(u"assets"_s), job.id);
    ASSERT_TRUE(kept.has_value()) << "kept on disk while the job runs";
    EXPECT_EQ(*kept, submittedAssets());

    nextPoll(*library, job.id);
    // The notice comes after the patched document has been uploaded and kept, so everything below
    // can be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 20000));
    EXPECT_EQ(ready.at(0).at(0).toString(), u"Sarn ready"_s);
    EXPECT_EQ(ready.at(0).at(1).toString(), u"with my picture finished generating."_s);
    EXPECT_EQ(library->jobCount(), 0);
    EXPECT_EQ(library->errorMessage(), std::nullopt);
    const QString itemID = *library->items().first().libraryItemID;
    EXPECT_EQ(library->items().first().title, u"with my picture"_s);

    // The library's copy, and the one kept here, carry the picture at the root and in every
    // version, with nothing else of the service's document changed.
    const QString saved = storedDocument(m_standIn, itemID);
    const QJsonObject root = QJsonDocument::fromJson(saved.toUtf8()).object();
    ASSERT_FALSE(root.isEmpty()) << saved.left(200).toStdString();
    EXPECT_EQ(SarnAssetState::fromJsonObject(root[u"assets"_s], QJsonValue()), submittedAssets());
    EXPECT_TRUE(saved.contains(u"data:image/png;base64,UE5HIQ=="_s));
    // Exactly one line break at the end, as for every patched document.
    EXPECT_TRUE(saved.endsWith(u"}\n"_s) && !saved.endsWith(u"\n\n"_s));
    std::optional<SarnGalleryResult<QString>> opened;
    library->downloadItem(library->items().first(), [&](const auto &r) { opened = r; });
    ASSERT_TRUE(opened && opened->ok());
    QFile keptCopy(opened->value());
    ASSERT_TRUE(keptCopy.open(QIODevice::ReadOnly));
    // The kept copy has to be the patched text that went to the library; the service's original
    // would open without the picture.
    EXPECT_EQ(QString::fromUtf8(keptCopy.readAll()), saved);
    EXPECT_FALSE(QFile::exists(m_folder.filePath(u"assets/"_s + job.id + u".json"_s)))
        << "the assets go once the full document is saved";
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u", "_s).toStdString();
}

TEST_F(MySarnsStore, aJobThatFinishesAfterARestartIsPatchedFromItsAssetFile)
{
    // The store is made at the time of submission, so polls come at 1.6 s and 3.2 s, and the
    // second is the first past three seconds.
    m_standIn.webAPI().setJobDurationMs(3000);
    const SarnDesktopGenerationJob job = submit(u"after a restart"_s);
    // The app that submitted it kept the assets and quit.
    ASSERT_EQ(sarn::generationassets::saveAssets(m_folder.filePath(u"assets"_s), submittedAssets(),
                                                 job.id),
              std::nullopt);
    auto library = store();
    QSignalSpy ready(library.get(), &SarnMySarnsStore::generationReady);
    loaded(*library);
    // Nobody called trackSubmittedJob() on this store: the first sync listed the job and started
    // its poller. The assets are found by the job's id alone, under which they were saved above.
    ASSERT_EQ(library->polledJobIDs(), QStringList{job.id}) << "a listed job is followed again";
    // Stops as soon as the notice has come: a finished job has no poller, and another nextPoll()
    // would wait in vain for its request.
    for (int poll = 0; poll < 2 && ready.isEmpty(); ++poll)
        nextPoll(*library, job.id);
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 20000));
    const QString saved = storedDocument(m_standIn, *library->items().first().libraryItemID);
    EXPECT_TRUE(saved.contains(u"data:image/png;base64,UE5HIQ=="_s))
        << saved.left(200).toStdString();
}

struct OversizedCase
{
    const char *name;
    // The answer to the alert, as an index into its buttons.
    int button;
    SarnFullDocumentSave save;
    // Whether a second upload, without the assets, follows the refused one.
    bool secondUpload;
    // Whether the job's asset file is still on disk at the end. It goes when the full document was
    // saved as a file or the user gave the assets up; after a cancel or a failed write it stays,
    // as the remaining copy kept for that job.
    bool keepsAssets;
    std::optional<QString> error;
};

TEST_F(MySarnsStore, aDocumentTooLargeForTheLibraryGoesWhereTheUserSays)
{
    // The two rows that end with a choice carried out come first. In the other four nothing was
    // saved, so the assets stay, and only the failed write leaves an error: cancelling is no
    // failure.
    const QList<OversizedCase> cases{
        {"kept without assets", 0, {}, true, false, std::nullopt},
        {"saved as a file", 1, {true, std::nullopt}, false, false, std::nullopt},
        {"a file that could not be written",
         1,
         {false, u"The disk is full."_s},
         false,
         true,
         u"The disk is full."_s},
        {"the save panel cancelled", 1, {}, false, true, std::nullopt},
        {"cancelled", 2, {}, false, true, std::nullopt},
        {"the alert closed otherwise", -1, {}, false, true, std::nullopt},
    };
    m_standIn.webAPI().setJobDurationMs(1);
    for (const OversizedCase &row : cases) {
        SCOPED_TRACE(row.name);
        AnsweringHost host;
        host.button = row.button;
        host.save = row.save;
        m_standIn.clearLog();
        auto library = store(&host);
        loaded(*library);
        QSignalSpy ready(library.get(), &SarnMySarnsStore::generationReady);
        SarnDesktopGenerationJob job = submit(u"a huge picture"_s);
        // The service refuses the full document's upload as too large.
        m_standIn.script(u"POST"_s, u"/api/library/upload-token"_s,
                         SarnStandInReply::error(413, u"Request entity too large"_s));
        const qsizetype uploadsBefore = count(u"POST"_s, u"/api/library/upload-token"_s);
        library->trackSubmittedJob(job, submittedAssets());
        nextPoll(*library, job.id);
        ASSERT_TRUE(waitUntil([&] { return ready.size() == 1; }, 20000));
        EXPECT_EQ(library->jobCount(), 0);

        ASSERT_EQ(host.messages, QStringList{u"This generated Sarn is too large for My Sarns"_s});
        EXPECT_EQ(host.informatives.first(),
                  u"a huge picture finished generating, but the embedded local assets put the "
                  u".sarn over the My Sarns limit. You can keep the cloud item without those "
                  u"assets, or save the full .sarn locally on this computer."_s);
        EXPECT_EQ(host.buttons, (QStringList{u"Keep in My Sarns Without Assets"_s,
                                             u"Save Full .sarn Locally"_s, u"Cancel"_s}));
        const qsizetype uploads = count(u"POST"_s, u"/api/library/upload-token"_s) - uploadsBefore;
        // The refused attempt counts as one in every row; keeping the item without its assets adds
        // the second.
        EXPECT_EQ(uploads, row.secondUpload ? 2 : 1);
        // The items of earlier rows are still in this user's library. The newest comes first, so
        // first() is this row's item.
        const QString itemID = *library->items().first().libraryItemID;
        const QString inLibrary = storedDocument(m_standIn, itemID);
        EXPECT_FALSE(inLibrary.contains(u"UE5HIQ=="_s)) << "the library never holds the assets";
        if (row.button == 1) {
            ASSERT_EQ(host.savedTexts.size(), 1);
            EXPECT_TRUE(host.savedTexts.first().contains(u"data:image/png;base64,UE5HIQ=="_s));
            EXPECT_EQ(host.savedTitles.first(), u"a huge picture"_s);
            EXPECT_EQ(host.panelMessage,
                      u"Save the full generated .sarn with embedded assets on this computer."_s);
            EXPECT_EQ(host.panelPrompt, u"Save"_s);
        } else {
            EXPECT_TRUE(host.savedTexts.isEmpty());
        }
        EXPECT_EQ(QFile::exists(m_folder.filePath(u"assets/"_s + job.id + u".json"_s)),
                  row.keepsAssets);
        EXPECT_EQ(library->errorMessage(), row.error);
        // Marked as new in every row, cancelled ones too: the choice concerns the full document,
        // while the cloud item has arrived either way.
        EXPECT_TRUE(library->isMarkedNew(library->items().first()));
    }
}

TEST(GenerationAssetCache, patchesTheRootAndEveryVersionOrSaysWhyNot)
{
    const SarnAssetState assets = submittedAssets();
    struct Case
    {
        const char *name;
        QString document;
        // How many entries of "history" must carry the assets afterwards. Zero is still a success,
        // with the assets at the root.
        int patchedVersions; // -1: refused
        QString error;
    };
    const QString notSession = u"This file doesn't look like a Sarn session."_s;
    // The first row also shows that assets already at the root are replaced. In the second, one
    // entry that isn't an object leaves the whole history as it was, even the valid entry before
    // it, while the root is still patched. An array at the top is valid JSON but no session, so it
    // is refused.
    const QList<Case> cases{
        {"two versions",
         uR"({"title":"t","assets":{"mode":"none"},"history":[{"id":"a"},{"id":"b"}]})"_s,
         2,
         {}},
        {"a number among the versions", uR"({"title":"t","history":[{"id":"a"},3]})"_s, 0, {}},
        {"no history", uR"({"title":"t/u","code":"<a href=\"https://x/y\">"})"_s, 0, {}},
        {"an array at the top", u"[1,2]"_s, -1, notSession},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto patched = sarn::generationassets::patchedDocument(row.document, assets);
        if (row.patchedVersions < 0) {
            EXPECT_FALSE(patched.text.has_value());
            EXPECT_EQ(patched.errorMessage, row.error);
            continue;
        }
        ASSERT_TRUE(patched.text.has_value()) << patched.errorMessage.toStdString();
        EXPECT_TRUE(patched.text->endsWith(u"}\n"_s) && !patched.text->endsWith(u"\n\n"_s));
        EXPECT_FALSE(patched.text->contains(u"\\/"_s)) << "slashes stay as they are";
        const QJsonObject root = QJsonDocument::fromJson(patched.text->toUtf8()).object();
        EXPECT_EQ(root[u"assets"_s].toObject(), assets.jsonObject());
        int versions = 0;
        for (const QJsonValue &version : root[u"history"_s].toArray())
            versions += version.toObject()[u"assets"_s].toObject() == assets.jsonObject() ? 1 : 0;
        EXPECT_EQ(versions, row.patchedVersions);
        // The title stands for the rest of the document: patching must leave what it doesn't own
        // unchanged.
        EXPECT_EQ(root[u"title"_s], QJsonDocument::fromJson(row.document.toUtf8())[u"title"_s]);
    }
    // Text that is no JSON, a bare number and a bare string are refused. Some message must be
    // given, but its wording is left open here.
    for (const QString &unreadable : {u"not json"_s, u"42"_s, u"\"text\""_s}) {
        SCOPED_TRACE(unreadable.toStdString());
        const auto patched = sarn::generationassets::patchedDocument(unreadable, assets);
        EXPECT_FALSE(patched.text.has_value());
        EXPECT_FALSE(patched.errorMessage.isEmpty());
    }
    // An asset with nothing to embed refuses before the document is read.
    SarnAssetState blank = assets;
    // Blanks alone count as missing data. The document passed below, "{}", is an object, so the
    // refusal comes from the assets, and a state with no items at all is refused with the same
    // words.
    blank.items[0].dataUrl = "   ";
    const QString lacking = u"This generated Sarn references a local asset, but the app could "
                            u"not find the embedded asset data to save it."_s;
    EXPECT_EQ(sarn::generationassets::patchedDocument(u"{}"_s, blank).errorMessage, lacking);
    EXPECT_EQ(sarn::generationassets::patchedDocument(u"{}"_s, SarnAssetState()).errorMessage,
              lacking);
}

TEST(GenerationAssetCache, keepsAJobsAssetsUnderAPlainIdAndReadsNothingElse)
{
    QTemporaryDir folder;
    const QString assets = folder.filePath(u"GenerationAssets"_s);
    namespace cache = sarn::generationassets;
    // saveAssets() returns the error, so nullopt means success. Saving an empty state succeeds
    // without even making the folder, and loading it afterwards finds nothing.
    EXPECT_EQ(cache::saveAssets(assets, SarnAssetState(), u"job-1"_s), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(assets)) << "an empty state writes nothing";
    EXPECT_EQ(cache::loadAssets(assets, u"job-1"_s), std::nullopt);
    ASSERT_EQ(cache::saveAssets(assets, submittedAssets(), u"job-1"_s), std::nullopt);
    EXPECT_EQ(cache::loadAssets(assets, u"job-1"_s), submittedAssets());
    // The id becomes part of a file name, so separators, dots alone, blanks and an empty id are
    // refused on writing and on reading alike.
    for (const QString &hostile : {u"../job-1"_s, u"a/b"_s, u""_s, u".."_s, u"x y"_s}) {
        SCOPED_TRACE(hostile.toStdString());
        EXPECT_NE(cache::saveAssets(assets, submittedAssets(), hostile), std::nullopt);
        EXPECT_EQ(cache::loadAssets(assets, hostile), std::nullopt);
    }
    // The file is written by hand under the name the cache uses, the id and ".json". A state
    // without assets, broken text and an array all read as no assets rather than as an error.
    for (const QByteArray &stored : QList<QByteArray>{R"({"mode":"none"})", "not json", "[]"}) {
        SCOPED_TRACE(stored.toStdString());
        QFile file(assets + u"/job-2.json"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        EXPECT_EQ(cache::loadAssets(assets, u"job-2"_s), std::nullopt);
    }
    cache::removeAssets(assets, u"job-1"_s);
    cache::removeAssets(assets, u"job-9"_s); // nothing there: nothing happens
    EXPECT_EQ(cache::loadAssets(assets, u"job-1"_s), std::nullopt);
}

TEST_F(MySarnsStore, aFailedJobStaysAsAFailedCardUntilDismissed)
{
    auto library = store();
    loaded(*library);
    const SarnDesktopGenerationJob job = submit(u"this one will fail"_s);
    library->trackSubmittedJob(job);
    // Four polls, up to 6.4 s: the failure comes when the six seconds are over, just as a success
    // would.
    for (int poll = 0; poll < 4; ++poll)
        nextPoll(*library, job.id);
    ASSERT_TRUE(waitUntil(
        [&] {
            return library->jobCount() == 1 &&
                   sarn::generation::isFailed(library->generationJobs().first());
        },
        20000));
    EXPECT_TRUE(library->polledJobIDs().isEmpty()) << "a failed job is not polled";
    // A failed card stays in the list but doesn't count as a running job, so the loop goes back to
    // its idle pause.
    EXPECT_EQ(library->syncPause(), std::chrono::milliseconds(25'000));

    library->dismissGenerationJob(job.id);
    // The card goes within the call; the request that deletes the job on the service follows.
    EXPECT_EQ(library->jobCount(), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return count(u"DELETE"_s, u"/api/desktop/generation-jobs/"_s + job.id) == 1; },
        20000));
    // An hour later the failure would have gone anyway; a dismissed one never comes back.
    library->upsertGenerationJob(job);
    // The job given back here is the copy from its submission, which isn't marked as failed. It is
    // still ignored, so a dismissal holds for the id, whatever state a late answer reports.
    EXPECT_EQ(library->jobCount(), 0);
}

TEST_F(MySarnsStore, aPollWhoseTokenExpiredGetsANewOneAndGoesOn)
{
    // The kept token was issued at the start: it is 1.6 s old at the first poll and accepted, and
    // 3.2 s old at the second, past its two seconds.
    m_standIn.auth().setTokenLifetimeMs(2000);
    auto library = store();
    loaded(*library);
    const SarnDesktopGenerationJob job = submit(u"tokens"_s);
    library->trackSubmittedJob(job);
    // Taken after the load, so that the difference counts what the polls alone asked for.
    const int freshBefore = m_tokens.freshAsked;
    nextPoll(*library, job.id);
    nextPoll(*library, job.id); // the kept token is 3.2 s old: refused, then asked for anew
    ASSERT_TRUE(waitUntil([&] { return m_tokens.freshAsked == freshBefore + 1; }, 20000));
    const QString path = u"/api/desktop/generation-jobs/"_s + job.id;
    // Three requests for two polls: one accepted, one refused, and the refused one repeated with
    // the new token. The job, six seconds long, still runs and must still be followed.
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, path) == 3; }, 20000));
    EXPECT_EQ(library->polledJobIDs(), QStringList{job.id});
}

TEST_F(MySarnsStore, renamesDuplicatesDeletesAndLinksAnItem)
{
    addItems(u"user_ada"_s, 2);
    auto library = store();
    loaded(*library);
    const QString id = *library->items().first().libraryItemID;

    std::optional<SarnDesktopResult<SarnGalleryItem>> renamed;
    library->renameItem(id, u"Renamed"_s, [&](const auto &r) { renamed = r; });
    ASSERT_TRUE(waitUntil([&] { return renamed.has_value(); }, 20000));
    ASSERT_TRUE(renamed->ok());
    // The title is changed in the store's own list from the answer, with no sync in between.
    EXPECT_EQ(library->items().first().title, u"Renamed"_s) << "renamed in place";

    std::optional<SarnDesktopResult<SarnGalleryItem>> copy;
    library->duplicateItem(id, [&](const auto &r) { copy = r; });
    ASSERT_TRUE(waitUntil([&] { return copy.has_value(); }, 20000));
    ASSERT_TRUE(copy->ok());
    EXPECT_EQ(library->itemCount(), 3);
    EXPECT_EQ(library->items().first().id, copy->value().id) << "a copy comes first";
    EXPECT_EQ(library->items().first().title, u"Renamed copy"_s);

    std::optional<SarnDesktopResult<QString>> link;
    library->createPublicLink(id, [&](const auto &r) { link = r; });
    ASSERT_TRUE(waitUntil([&] { return link.has_value(); }, 20000));
    ASSERT_TRUE(link->ok());
    EXPECT_TRUE(link->value().startsWith(m_standIn.baseURL().toString()));
    // The link is kept on the listed item as well as handed to the caller.
    EXPECT_EQ(library->itemWithID(u"my-"_s + id)->publicUrl, link->value());

    // Marked here so that the deletion can be seen to take the mark away along with the item.
    library->markItemNew(id);
    std::optional<SarnDesktopResult<SarnDesktopDone>> deleted;
    library->deleteItem(id, [&](const auto &r) { deleted = r; });
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }, 20000));
    ASSERT_TRUE(deleted->ok());
    // Two items, one copy added and one deleted. The copy has its own id and stays when the item
    // it was made from goes.
    EXPECT_EQ(library->itemCount(), 2);
    EXPECT_EQ(library->itemWithID(u"my-"_s + id), nullptr);
    EXPECT_FALSE(library->newGeneratedItemIDs().contains(id));

    // Someone else's item is not found, and the list stays as it was.
    std::optional<SarnDesktopResult<SarnDesktopDone>> refused;
    library->deleteItem(u"item-9999"_s, [&](const auto &r) { refused = r; });
    ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }, 20000));
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(library->itemCount(), 2);

    // A sync after the changes lists the same library, with the removal applied once.
    library->syncNow();
    ASSERT_TRUE(
        waitUntil([&] { return count(u"GET"_s, u"/api/desktop/my-sarns/sync"_s) == 2; }, 20000));
    EXPECT_EQ(library->itemCount(), 2);
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u", "_s).toStdString();
}

TEST_F(MySarnsStore, aSyncBringsInWhatAnotherDeviceAddedRenamedAndRemoved)
{
    addItems(u"user_ada"_s, 3);
    auto library = store();
    loaded(*library);
    auto &feed = m_standIn.webAPI().library();
    // The ids are taken before anything changes, since the places in the list shift with the sync.
    const QString renamed = *library->items().at(1).libraryItemID;
    const QString removed = *library->items().at(2).libraryItemID;
    library->markItemNew(removed);
    QJsonObject item = feed.items().value(renamed);
    item.insert(u"title"_s, u"Elsewhere"_s);
    feed.put(u"user_ada"_s, item);
    feed.remove(u"user_ada"_s, removed);
    addItems(u"user_ada"_s, 1);
    const qint64 cursor = *library->syncCursor();
    QSignalSpy removedElsewhere(library.get(), &SarnMySarnsStore::itemsRemovedElsewhere);

    library->syncNow();
    ASSERT_TRUE(
        waitUntil([&] { return count(u"GET"_s, u"/api/desktop/my-sarns/sync"_s) == 2; }, 20000));
    // The request count shows merely that the sync was asked for. The removed item's absence shows
    // that its answer has been applied, and the checks below depend on that.
    ASSERT_TRUE(
        waitUntil([&] { return library->itemWithID(u"my-"_s + removed) == nullptr; }, 20000));
    ASSERT_EQ(library->itemCount(), 3);
    EXPECT_EQ(library->items().first().title, u"Tool 0"_s) << "the new one comes first";
    EXPECT_EQ(library->itemWithID(u"my-"_s + renamed)->title, u"Elsewhere"_s);
    // It was at index 1; the new item in front moves it to 2, and the removed one was behind it.
    // Three items less one plus one leaves three.
    EXPECT_EQ(library->items().at(2).libraryItemID, renamed) << "a change keeps its place";
    EXPECT_EQ(library->itemWithID(u"my-"_s + removed), nullptr);
    EXPECT_FALSE(library->newGeneratedItemIDs().contains(removed));
    // The cursor must have moved on, or the next sync would bring the same changes again.
    EXPECT_GT(*library->syncCursor(), cursor);
    // Told on, so that a window showing it stops saving into it.
    ASSERT_EQ(removedElsewhere.size(), 1);
    EXPECT_EQ(removedElsewhere.first().first().toStringList(), QStringList{removed});
}

TEST_F(MySarnsStore, keepsNothingOfTheUserBeforeAfterAReset)
{
    addItems(u"user_ada"_s, 3);
    auto library = store();
    loaded(*library);
    const SarnDesktopGenerationJob job = submit(u"ada's job"_s);
    library->trackSubmittedJob(job);
    ASSERT_EQ(library->itemCount(), 3);

    // Ada's next page is on its way when she signs out and Bob signs in.
    SarnStandInReply late = SarnStandInReply::json(
        200, QJsonDocument(
                 QJsonObject{{u"version"_s, 1},
                             {u"generatedAt"_s, u"g"_s},
                             {u"account"_s, QJsonObject()},
                             {u"mySarns"_s,
                              QJsonObject{{u"items"_s,
                                           QJsonArray{QJsonObject{{u"id"_s, u"late"_s},
                                                                  {u"title"_s, u"Late"_s},
                                                                  {u"sarnUrl"_s, u"https://x/l"_s},
                                                                  {u"openUrl"_s, u"o"_s},
                                                                  {u"createdAt"_s, u""_s},
                                                                  {u"updatedAt"_s, u""_s}}}}}}})
                 .toJson());
    // The delay runs on the manual clock, so the answer is held back until the test moves the
    // clock by five seconds, after the reset.
    late.delayMs = 5000;
    m_standIn.script(u"GET"_s, u"/api/desktop/me"_s, late);
    library->loadIfNeeded();
    // The request must have arrived before the reset; otherwise there would be no late answer to
    // ignore.
    ASSERT_TRUE(waitUntil([&] { return count(u"GET"_s, u"/api/desktop/me"_s) == 2; }, 20000));

    // The user changes before the reset, so whatever the store asks for afterwards gets Bob's
    // token.
    m_tokens.userID = u"user_bob"_s;
    library->reset();
    // The reset clears the list, the jobs, the pollers and the loop within the call, before any
    // event is handled.
    EXPECT_EQ(library->itemCount(), 0);
    EXPECT_EQ(library->jobCount(), 0);
    EXPECT_TRUE(library->polledJobIDs().isEmpty());
    EXPECT_FALSE(library->isSyncLoopRunning());
    EXPECT_EQ(library->countText(), QString());

    // Ada's late answer goes out before Bob's first page is asked for.
    m_clock.advance(std::chrono::milliseconds(5000));
    addItems(u"user_bob"_s, 1);
    library->loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return library->hasLoadedLibraryPage(); }, 20000));
    // The log still holds Ada's first sync, so Bob's first one is the second.
    ASSERT_TRUE(
        waitUntil([&] { return count(u"GET"_s, u"/api/desktop/my-sarns/sync"_s) == 2; }, 20000));
    settled(*library);
    ASSERT_EQ(library->itemCount(), 1);
    EXPECT_EQ(library->items().first().title, u"Tool 0"_s);
    // An accepted late answer would show here, since the item "late" would be listed as "my-late".
    EXPECT_EQ(library->itemWithID(u"my-late"_s), nullptr);
    EXPECT_EQ(library->jobCount(), 0);
    // Polling and syncing go on for Bob alone: no request carries Ada's token.
    const QString adaJob = u"/api/desktop/generation-jobs/"_s + job.id;
    const qsizetype adaPolls = count(u"GET"_s, adaJob);
    // Enough for Bob's next sync and for some fifteen polls 1.6 s apart. Ada's job is still on the
    // service, so a poller left over from before the reset would raise her count.
    m_clock.advance(std::chrono::milliseconds(25'000));
    ASSERT_TRUE(
        waitUntil([&] { return count(u"GET"_s, u"/api/desktop/my-sarns/sync"_s) == 3; }, 20000));
    EXPECT_EQ(count(u"GET"_s, adaJob), adaPolls);
}

// The window's side of a submission: who is signed in, the sheet, the browser.
struct SubmitActions : HomeActions
{
    // The submission under test reaches the window through the account questions, the sheet and
    // the link. The other actions are there because the interface demands them.
    void openGalleryItem(const SarnGalleryItem &) override {}
    void openLibraryItem(const SarnGalleryItem &) override {}
    void renameLibraryItem(const SarnGalleryItem &, const QString &) override {}
    void duplicateLibraryItem(const SarnGalleryItem &) override {}
    void deleteLibraryItem(const SarnGalleryItem &) override {}
    void copyPublicLink(const SarnGalleryItem &) override {}
    void downloadLibraryItem(const SarnGalleryItem &) override {}
    void openFile() override {}
    void openSettings() override {}
    void checkForUpdates() override {}
    bool hasAccountService() const override { return true; }
    bool isSignedIn() const override { return signedIn; }
    void presentAccountSheet() override { ++sheets; }
    void openOutsideLink(const QUrl &url) override { opened.append(url); }

    // Separate from the token source: with this set to false m_tokens still has a user, so it is
    // this flag that stops a request and opens the sheet.
    bool signedIn = true;
    int sheets = 0;
    QList<QUrl> opened;
};

// The service's request value as the create page's draft makes it.
SarnDesktopGenerateValue generateValue(const QString &prompt, int variants,
                                       const QByteArray &png = {})
{
    SarnDesktopGenerateValue value;
    value.prompt = prompt;
    value.variantCount = variants;
    if (!png.isEmpty()) {
        const QString base64 = QString::fromLatin1(png.toBase64());
        // The picture travels twice, as a data URL in the reference and as bare base64 in the
        // session source. The two payloads take the type and the file name in opposite order, and
        // as both are strings the compiler won't notice a swap.
        value.reference = SarnDesktopReferencePayload{u"image"_s, u"image/png"_s, u"r.png"_s,
                                                      u"data:image/png;base64,"_s + base64};
        value.sessionSource =
            SarnDesktopSessionSourcePayload{u"image"_s, u"r.png"_s, u"image/png"_s, base64};
    }
    return value;
}

TEST_F(MySarnsStore, aSubmittedRequestBecomesAJobInMySarnsAndABlankOneIsRefused)
{
    auto library = store();
    SubmitActions actions;
    HomeAccountStatus status;
    HomeNavigationModel navigation;
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    endpoint.clock = &m_clock;
    HomeGenerationSubmission submission(SarnDesktopAccountClient(endpoint), m_tokens, actions,
                                        status, *library, navigation);
    const QString create = u"/api/desktop/generation-jobs"_s;

    // Refused here, before the sign-in check and without a request: blanks count as no prompt, and
    // there is no picture that could stand in for one.
    submission.submit(generateValue(u"   "_s, 1));
    EXPECT_EQ(submission.errorMessage(), u"Add a prompt or reference image first."_s);
    actions.signedIn = false;
    submission.submit(generateValue(u"a tide chart"_s, 1));
    EXPECT_EQ(actions.sheets, 1) << "nobody signed in: the sheet opens";
    EXPECT_EQ(count(u"POST"_s, create), 0);

    // Without a record the variants are limited to one; the reference goes both ways.
    actions.signedIn = true;
    QSignalSpy submitted(&submission, &HomeGenerationSubmission::submitted);
    // Three variants are asked for, but the status was never given an account record, so its limit
    // is one, and one is what the request must carry.
    submission.submit(generateValue(u" a tide chart"_s, 3, "PNG"));
    EXPECT_TRUE(submission.isSubmitting());
    submission.submit(generateValue(u"twice"_s, 1)); // ignored while one is on its way
    ASSERT_TRUE(waitUntil([&] { return submitted.size() == 1; }, 20000));
    EXPECT_FALSE(submission.isSubmitting());
    EXPECT_EQ(submission.errorMessage(), QString());
    const auto posts = m_standIn.requests(u"POST"_s, create);
    // One request proves that the second submit() was dropped and not put off until the first had
    // finished.
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject value =
        QJsonDocument::fromJson(posts.at(0).body).object()[u"value"_s].toObject();
    // The blank at the front is sent as typed: the check for an empty prompt must not alter the
    // text.
    EXPECT_EQ(value[u"prompt"_s].toString(), u" a tide chart"_s);
    EXPECT_EQ(value[u"variantCount"_s].toInt(), 1);
    // The three bytes "PNG" become "UE5H" in base64, behind the data URL's prefix here and bare in
    // the session source below.
    EXPECT_EQ(value[u"reference"_s][u"data"_s].toString(), u"data:image/png;base64,UE5H"_s);
    EXPECT_EQ(value[u"sessionSource"_s][u"data"_s].toString(), u"UE5H"_s);
    EXPECT_EQ(navigation.page(), HomeNavigationModel::Page::MySarns);
    EXPECT_EQ(library->jobCount(), 1);
    EXPECT_EQ(library->polledJobIDs().size(), 1);
}

TEST_F(MySarnsStore, opensTheSkillTicketOnlyWhenItIsHttps)
{
    auto library = store();
    SubmitActions actions;
    HomeAccountStatus status;
    HomeNavigationModel navigation;
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    endpoint.clock = &m_clock;
    HomeGenerationSubmission submission(SarnDesktopAccountClient(endpoint), m_tokens, actions,
                                        status, *library, navigation);
    const QString ticket = u"/api/desktop/skill-download-ticket"_s;
    // A local file, plain http, a scheme of some other program, and https with no host: each must
    // end in the same message with nothing opened.
    for (const char *address : {"file:///usr/bin/xterm", "http://example.com/skill.zip",
                                "sarn-helper://run", "https://"}) {
        SCOPED_TRACE(address);
        m_standIn.script(
            u"POST"_s, ticket,
            SarnStandInReply::json(200, QByteArray(R"({"version":1,"url":")") + address +
                                            R"(","expiresAt":"e","fileName":"f","sizeBytes":1})"));
        // Clears the message of the round before, which would otherwise end the wait below before
        // this answer has come.
        submission.clearError();
        submission.downloadSkillPackage();
        ASSERT_TRUE(waitUntil([&] { return !submission.errorMessage().isEmpty(); }, 20000));
        EXPECT_EQ(submission.errorMessage(), u"The Sarn.Kelm account URL is invalid."_s);
    }
    EXPECT_TRUE(actions.opened.isEmpty());
    submission.downloadSkillPackage();
    ASSERT_TRUE(waitUntil([&] { return actions.opened.size() == 1; }, 20000));
    EXPECT_EQ(actions.opened.at(0).scheme(), u"https"_s);
}

TEST_F(MySarnsStore, aJobWithAnUnreadableCreationTimeCountsDownFromWhenItWasFirstSeen)
{
    auto library = store();
    HomeGalleryGridModel grid;
    grid.setAvailableWidth(800);
    grid.setViewportHeight(800);
    grid.setStore(library.get());
    SarnDesktopGenerationJob job;
    job.id = u"j1"_s;
    job.status = u"running"_s;
    job.title = u"Tide"_s;
    // Not a time that can be read, so the store has to fall back on the moment it first saw the
    // job.
    job.createdAt = u"yesterday"_s;
    // The clock stands still between this line and the upsert, so this is exactly the time the
    // store will note.
    const qint64 seen = m_clock.nowMs();
    library->upsertGenerationJob(job);
    ASSERT_EQ(grid.rowCount(), 1);
    const auto start = [&] {
        return grid.data(grid.index(0), HomeGalleryGridModel::JobStartMsRole).toDouble();
    };
    EXPECT_EQ(grid.data(grid.index(0), HomeGalleryGridModel::IsJobRole).toBool(), true);
    EXPECT_EQ(start(), double(seen));
    // Polled again a minute later: the countdown goes on from where it began.
    m_clock.advance(std::chrono::minutes(1));
    job.stage = u"assembling"_s;
    library->upsertGenerationJob(job);
    // The stage is taken over from the new record while the start stays. Were the start noted anew
    // at each poll, the countdown would never move.
    EXPECT_EQ(start(), double(seen));
    EXPECT_EQ(grid.data(grid.index(0), HomeGalleryGridModel::JobStageRole).toString(),
              u"Assembling"_s);
    // Once a readable time arrives it takes the place of the first-seen moment.
    job.createdAt = u"2026-01-01T00:00:10Z"_s;
    library->upsertGenerationJob(job);
    EXPECT_EQ(start(),
              double(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 10), Qt::UTC).toMSecsSinceEpoch()));
}

TEST(HomeAccountStatus, wordsTheCreditsAndLimitsTheVariantsByTheRecord)
{
    HomeAccountStatus status;
    EXPECT_EQ(status.creditsFooterText(), u"Sign in for Credits"_s);
    // The arguments are signed in, loading and the record. Signed in without a record and not
    // loading gives plain "Credits", as no number is known.
    status.update(true, true, std::nullopt);
    EXPECT_EQ(status.creditsFooterText(), u"Loading Credits"_s);
    status.update(true, false, std::nullopt);
    EXPECT_EQ(status.creditsFooterText(), u"Credits"_s);
    EXPECT_EQ(status.maxVariantCount(), 1);
    SarnDesktopAccount record;
    // The variants follow the record's own limit and not the credits: with none left, two are
    // still allowed. Three is the most in any case, so a limit of four gives three.
    for (const auto &[remaining, most, text, variants] :
         QList<std::tuple<qint64, qint64, QString, int>>{
             {1, 1, u"1 Credit"_s, 1}, {0, 2, u"0 Credits"_s, 2}, {123, 4, u"123 Credits"_s, 3}}) {
        record.credits.totalRemaining = remaining;
        record.generation.maxVariantsPerGenerate = most;
        status.update(true, false, record);
        EXPECT_EQ(status.creditsFooterText(), text);
        EXPECT_EQ(status.maxVariantCount(), variants);
    }
    // The record is still handed over here; being signed out must win over it.
    status.update(false, false, record);
    EXPECT_EQ(status.creditsFooterText(), u"Sign in for Credits"_s) << "no record without a user";
}

struct JobCase
{
    const char *name;
    QString status;
    QString stage;
    std::optional<QString> libraryItemId;
    // The counts asked for, granted and made. A job with a library item counts as finished when
    // the number made has reached what was asked for.
    qint64 requested, effective, generated;
    std::optional<QString> completedAt;
    // Finished and failed are decided apart, so both can be true, as for a completed job whose
    // stage says error.
    bool finished;
    bool failed;
};

TEST(GenerationJobRules, decideFinishedAndFailedFromTheWordsTheCountsAndTheTimes)
{
    // Status words are compared without case and outer blanks. For a running job the counts
    // decide: one of one is finished, two of three is not although two were granted, and zero of
    // zero or an empty library id proves nothing. A completedAt finishes a running job if it holds
    // a full time; a date alone doesn't, and a failed job stays unfinished even with one.
    const QList<JobCase> cases{
        {"a blank before Completed", u" Completed"_s, u""_s, {}, 1, 1, 0, {}, true, false},
        {"in_progress", u"in_progress"_s, u""_s, {}, 1, 1, 0, {}, false, false},
        {"CANCELLED and a line break", u"CANCELLED\n"_s, u""_s, {}, 1, 1, 0, {}, false, true},
        {"completed with stage error", u"completed"_s, u"error"_s, {}, 1, 1, 0, {}, true, true},
        {"a failure with completedAt",
         u"failed"_s,
         u""_s,
         {},
         1,
         1,
         0,
         u"2026-01-01T00:00:00Z"_s,
         false,
         true},
        {"running, one of one made", u"running"_s, u""_s, u"i"_s, 1, 1, 1, {}, true, false},
        {"running, two of three made", u"running"_s, u""_s, u"i"_s, 3, 2, 2, {}, false, false},
        {"running, none asked, none made", u"running"_s, u""_s, u"i"_s, 0, 0, 0, {}, false, false},
        {"an empty library id", u"running"_s, u""_s, u""_s, 1, 1, 1, {}, false, false},
        {"a readable completedAt",
         u"running"_s,
         u""_s,
         {},
         1,
         1,
         0,
         u"2026-01-01T00:00:00.5Z"_s,
         true,
         false},
        {"an unreadable completedAt",
         u"running"_s,
         u""_s,
         {},
         1,
         1,
         0,
         u"2026-01-01"_s,
         false,
         false},
    };
    for (const JobCase &row : cases) {
        SCOPED_TRACE(row.name);
        SarnDesktopGenerationJob job;
        job.status = row.status;
        job.stage = row.stage;
        job.libraryItemId = row.libraryItemId;
        job.requestedVariantCount = row.requested;
        job.effectiveVariantCount = row.effective;
        job.generatedVariantCount = row.generated;
        job.completedAt = row.completedAt;
        EXPECT_EQ(sarn::generation::isFinished(job), row.finished);
        EXPECT_EQ(sarn::generation::isFailed(job), row.failed);
        EXPECT_EQ(sarn::generation::isTerminal(job), row.finished || row.failed);
    }
}

TEST(GenerationJobRules, matchAnItemByIdOrByTitleAndTimeAndExpireFailuresAfterAnHour)
{
    SarnDesktopGenerationJob job;
    job.id = u"j"_s;
    job.status = u"running"_s;
    job.title = u"Café Lights"_s;
    job.createdAt = u"2026-01-01T12:00:00Z"_s;
    // Each item made here has the library id "x", which the job doesn't name at first, so the
    // title and the time decide until the id is set below.
    const auto itemAt = [](const QString &title, const QString &created) {
        SarnGalleryItem item;
        item.id = u"my-x"_s;
        item.libraryItemID = u"x"_s;
        item.title = title;
        item.createdAt = created;
        return item;
    };
    // "cafe lights " matches "Café Lights": case, accents and outer blanks are ignored. The item
    // must also fit in time: half an hour after the job is accepted, while 61 s before it and 45
    // min 1 s after it are not.
    EXPECT_TRUE(sarn::generation::hasMatchingLibraryItem(
        job, {itemAt(u"cafe lights "_s, u"2026-01-01T12:30:00Z"_s)}));
    EXPECT_FALSE(sarn::generation::hasMatchingLibraryItem(
        job, {itemAt(u"cafe lights"_s, u"2026-01-01T11:58:59Z"_s)}));
    EXPECT_FALSE(sarn::generation::hasMatchingLibraryItem(
        job, {itemAt(u"cafe lights"_s, u"2026-01-01T12:45:01Z"_s)}));
    // With the title gone, the id alone has to match, though the item's own title differs and its
    // time is empty.
    job.title.reset();
    job.libraryItemId = u"x"_s;
    EXPECT_TRUE(sarn::generation::hasMatchingLibraryItem(job, {itemAt(u"o"_s, u""_s)}));

    SarnDesktopGenerationJob failed;
    failed.status = u"failed"_s;
    failed.completedAt = u"2026-01-01T12:00:00Z"_s;
    // At 12:59 the failure is 59 minutes old and stays; 60 s later it is exactly an hour old and
    // counts as expired, so the limit itself is included.
    const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(12, 59), Qt::UTC);
    EXPECT_FALSE(sarn::generation::isExpiredFailure(failed, at));
    EXPECT_TRUE(sarn::generation::isExpiredFailure(failed, at.addSecs(60)));
    // When completedAt can't be read, updatedAt is used: at 13:00 the failure is then 30 minutes
    // old and stays.
    failed.completedAt = u"soon"_s;
    failed.updatedAt = u"2026-01-01T12:30:00Z"_s;
    EXPECT_FALSE(sarn::generation::isExpiredFailure(failed, at.addSecs(60)));
    failed.updatedAt = QString();
    EXPECT_FALSE(sarn::generation::isExpiredFailure(failed, at.addYears(1)))
        << "with no readable time a failure never expires";
}

TEST(GenerationJobRules, wordTheJobCardsStageTitleAndCountdown)
{
    // The first argument is the seconds gone by of a two-minute countdown: 10 gone leaves 110,
    // shown as 1:50.
    EXPECT_EQ(sarn::generation::jobStatusText(10, false), u"1:50MIN"_s);
    EXPECT_EQ(sarn::generation::jobStatusText(1, false), u"1:59MIN"_s);
    // 4.5 s are left and 0:05 is shown, so a part of a second counts as a whole one.
    EXPECT_EQ(sarn::generation::jobStatusText(115.5, false), u"0:05MIN"_s);
    EXPECT_EQ(sarn::generation::jobStatusText(120, false), u"Last Details..."_s);
    EXPECT_EQ(sarn::generation::jobStatusText(128, false), u"Almost done..."_s);
    // A start that lies in the future, as with clocks that disagree, shows the full two minutes
    // and not more.
    EXPECT_EQ(sarn::generation::jobStatusText(-5, false), u"2:00MIN"_s);
    EXPECT_EQ(sarn::generation::jobStatusText(10, true), u"FAILED"_s);
    SarnDesktopGenerationJob job;
    // Stages are matched with their case, unlike the status: "Planning" isn't known and gets the
    // general word.
    job.stage = u"Planning"_s;
    EXPECT_EQ(sarn::generation::jobStageLabel(job), u"Generating"_s);
    job.stage = u"planning"_s;
    EXPECT_EQ(sarn::generation::jobStageLabel(job), u"Planning"_s);
    job.title = u"  Neon grid "_s;
    job.requestedVariantCount = 3;
    // The number of variants stands before the title while the job is under way and is dropped
    // once the status says done, as the last check shows.
    EXPECT_EQ(sarn::generation::jobDisplayTitle(job), u"3x Neon grid"_s);
    job.status = u"failed"_s;
    EXPECT_EQ(sarn::generation::jobStageLabel(job), u"Failed"_s);
    job.status = u"done"_s;
    EXPECT_EQ(sarn::generation::jobDisplayTitle(job), u"Neon grid"_s);
}

TEST(GenerationJobRules, giveAFailedJobsReasonOnOneLineAndCutToLength)
{
    const QString long200 = QString(200, u'x');
    // A family emoji of four people joined into one character, many times over.
    QString families;
    // Each family is four emoji and three joiners, 11 UTF-16 units, but one character to the
    // reader. A cut made by units would land inside one of them.
    for (int i = 0; i < 200; ++i)
        families += u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
    // The reason is shown for failed jobs alone, so words left on a running job are ignored. Runs
    // of blanks, line breaks and control characters become one space, markup is left as text, and
    // 200 letters become 159 and an ellipsis, 160 in all.
    const struct
    {
        const char *name;
        QString status;
        std::optional<QString> message;
        QString reason;
    } cases[] = {
        {"a failure with its reason", u"failed"_s, u"The generator could not make this Sarn."_s,
         u"The generator could not make this Sarn."_s},
        {"markup stays as it is", u"error"_s, u"<b>Quota</b> &amp; more"_s,
         u"<b>Quota</b> &amp; more"_s},
        {"lines and controls", u"failed"_s, u"  Out of\ncredits\t\u0007today.\r\n"_s,
         u"Out of credits today."_s},
        {"no reason given", u"failed"_s, std::nullopt, QString()},
        {"a blank reason", u"failed"_s, u" \n "_s, QString()},
        {"a running job says none", u"running"_s, u"stale words"_s, QString()},
        {"a long reason is cut", u"failed"_s, long200, QString(159, u'x') + u"\u2026"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnDesktopGenerationJob job;
        job.status = row.status;
        job.errorMessage = row.message;
        EXPECT_EQ(sarn::generation::jobFailureReason(job), row.reason);
    }
    SarnDesktopGenerationJob job;
    job.status = u"failed"_s;
    job.errorMessage = families;
    const QString cut = sarn::generation::jobFailureReason(job);
    // The limit counts characters as a reader sees them, and the ellipsis is one of them.
    EXPECT_EQ(sarn::characterCount(cut), sarn::generation::maxJobFailureCharacters);
    // The ellipsis is a single unit, so dropping one unit leaves the text before it, which must be
    // the unaltered beginning of the original.
    EXPECT_TRUE(families.startsWith(cut.chopped(1))) << "a character was split";
}

TEST(GenerationJobRules, keepAGeneratedDocumentOnlyUnderAPlainID)
{
    const QString folder = u"/tmp/made"_s;
    // Blanks around the id are dropped before it is checked and made into a file name.
    EXPECT_EQ(sarn::materializedSourcePath(folder, u" item-12 "_s), u"/tmp/made/item-12.sarn"_s);
    // Each of these would leave the folder, name no file or make an unusable name: separators,
    // dots alone, nothing but blanks, a line break inside, and an id of 129 characters, which is
    // too long.
    for (const QString &hostile : {u"../escape"_s, u"a/b"_s, u""_s, u"   "_s, u"."_s, u".."_s,
                                   u"x\ny"_s, QString(129, u'a')}) {
        SCOPED_TRACE(hostile.toStdString());
        EXPECT_FALSE(sarn::materializedSourcePath(folder, hostile).has_value());
    }
}

} // namespace mysarnsstore_test
