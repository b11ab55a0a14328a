// The learn client and store against the stand-in's articles on 127.0.0.1; the store's minimum
// times on a clock the test moves.
#include "support/eventloopwait.h"

#include <home/gallery/gallerycoverloader.h>
#include <home/learn/learnclient.h>
#include <home/learn/learnstore.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>
#include <standin.h>
#include <standinlearn.h>

#include <QMetaMethod>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::waitUntil;

namespace learnstore_test {

// The loader, with a look at whether anyone still listens to it.
struct CoverLoader : SarnGalleryCoverLoader
{
    using QObject::isSignalConnected;
    using SarnGalleryCoverLoader::SarnGalleryCoverLoader;
};

// Tests keep their stores as locals, so a store is gone before the clock, network and cover loader
// it points to.
class LearnStore : public testing::Test
{
protected:
    LearnStore()
    {
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        // The stand-in is the service: its pictures come from its own origin.
        SarnServiceMedia::shared().setServiceBase(m_standIn.baseURL());
    }

    // The endpoint wants a pointer it may change, while this method is const, hence the cast. The
    // manager belongs to the fixture and outlives the clients made here.
    SarnLearnClient client() const
    {
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = m_standIn.baseURL();
        endpoint.network = const_cast<QNetworkAccessManager *>(&m_network);
        return SarnLearnClient(endpoint);
    }
    // Each call makes a separate store, but all of them share the fixture's clock and cover
    // loader, so moving m_clock moves the time for each store alive.
    std::unique_ptr<SarnLearnStore> store()
    {
        return std::make_unique<SarnLearnStore>(client(), &m_covers, &m_clock,
                                                QUrl(u"https://site.test/learn"_s));
    }
    // A first page loaded, covers in, and the skeleton's minimum time gone.
    std::unique_ptr<SarnLearnStore> loadedStore()
    {
        // Two kinds of time meet here: the network answers in real time, which waitUntil allows
        // for, while the skeleton's time passes only when the manual clock is moved. A first page
        // holds 12 articles.
        auto learn = store();
        learn->loadIfNeeded();
        EXPECT_TRUE(waitUntil([&] { return learn->itemCount() == 12; }, 20000));
        m_clock.advance(SarnLearnStore::minimumInitialSkeletonDuration);
        EXPECT_FALSE(learn->isLoadingInitial());
        return learn;
    }
    int requestsFor(const QString &pathPattern) const
    {
        return int(m_standIn.requests(u"GET"_s, pathPattern).size());
    }
    // Moves the clock through an article's skeleton time.
    void settleDetail()
    {
        // The article appears only at the end of the second span, after the skeleton's minimum and
        // then the settling time, so both have to pass, in this order.
        m_clock.advance(SarnLearnStore::minimumDetailSkeletonDuration);
        m_clock.advance(SarnLearnStore::detailSwapSettleDuration);
    }
    const SarnLearnPostSummary &item(const SarnLearnStore &learn, const QString &slug) const
    {
        for (const SarnLearnPostSummary &summary : learn.items()) {
            if (summary.slug == slug)
                return summary;
        }
        // The function returns a reference, so a missing slug needs an object that outlives the
        // call. The test is marked failed, but goes on with an empty summary.
        static const SarnLearnPostSummary none;
        ADD_FAILURE() << "no summary " << slug.toStdString();
        return none;
    }

    SarnServiceStandIn m_standIn;
    SarnManualServiceClock m_clock;
    QNetworkAccessManager m_network;
    CoverLoader m_covers;
};

TEST_F(LearnStore, asksForPagesAndArticlesWithoutCredentialsAndSlugsAsOneSegment)
{
    const SarnLearnClient learn = client();
    // A first page carries only the limit. The cursor is added when there is one, and an empty
    // cursor counts as none.
    EXPECT_EQ(learn.manifestURL(std::nullopt, 12)->path(), u"/api/desktop/learn"_s);
    EXPECT_EQ(learn.manifestURL(std::nullopt, 12)->query(), u"limit=12"_s);
    EXPECT_EQ(learn.manifestURL(u"abc"_s, 12)->query(), u"limit=12&cursor=abc"_s);
    // The cursor is opaque text and has to arrive unchanged: a bare & would start another
    // parameter, and a bare + may be read as a space.
    EXPECT_EQ(learn.manifestURL(u"a+b=/c&d"_s, 12)->query(QUrl::FullyEncoded),
              u"limit=12&cursor=a%2Bb%3D%2Fc%26d"_s);
    EXPECT_EQ(learn.manifestURL(u""_s, 12)->query(), u"limit=12"_s);
    EXPECT_EQ(learn.postURL(u"intro-to-overlays"_s)->path(QUrl::FullyEncoded),
              u"/api/desktop/learn/intro-to-overlays"_s);
    // Unescaped, the ? would start a query and the # a fragment, and the slug would lose its end.
    EXPECT_EQ(learn.postURL(u"a b?#"_s)->path(QUrl::FullyEncoded),
              u"/api/desktop/learn/a%20b%3F%23"_s);
    // With the slash escaped the slug stays one path segment and cannot climb to another route.
    EXPECT_EQ(learn.postURL(u"../gallery"_s)->path(QUrl::FullyEncoded),
              u"/api/desktop/learn/..%2Fgallery"_s);
    // Escaping does not help with these: an empty slug would address the listing itself, and the
    // dots are path steps even without a slash. They get no address at all.
    for (const QString &slug : {QString(), u"."_s, u".."_s})
        EXPECT_FALSE(learn.postURL(slug)) << slug.toStdString();

    // The answer arrives through the event loop, so an empty optional tells "not yet" from any
    // result, good or bad.
    std::optional<SarnLearnResult<SarnLearnPost>> answer;
    QObject context;
    learn.fetchPost(u"every-block"_s, &context, [&](const auto &result) { answer = result; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
    ASSERT_TRUE(answer->ok());
    EXPECT_EQ(answer->value().summary.title, u"Every kind of block"_s);
    // Exactly one request is expected, and neither header that could carry credentials may be on
    // it.
    const auto logged = m_standIn.requests(u"GET"_s, u"/api/desktop/learn/every-block"_s);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_FALSE(logged.at(0).headers.contains("authorization"));
    EXPECT_FALSE(logged.at(0).headers.contains("x-sarn-desktop-key"));
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u", "_s).toStdString();
}

TEST_F(LearnStore, saysWhatTheServerSaidOrItsStatus)
{
    struct Case
    {
        SarnStandInReply reply;
        QString message;
    };
    SarnStandInReply html;
    html.status = 500;
    html.body = "<html>oops</html>";
    SarnStandInReply empty;
    empty.status = 204;
    // For a failing status the message comes from the JSON error if there is one; an HTML page and
    // an empty object both fall back to the status. A 2xx answer without a usable article, whether
    // it has no body or lacks the item, is an unexpected response instead.
    for (const Case &c : std::initializer_list<Case>{
             {SarnStandInReply::error(404, u"Post not found"_s), u"Post not found"_s},
             {html, u"Learn returned status 500."_s},
             {SarnStandInReply::json(503, "{}"), u"Learn returned status 503."_s},
             {empty, u"Learn returned an unexpected response."_s},
             {SarnStandInReply::json(200, R"({"version":1,"generatedAt":"g"})"),
              u"Learn returned an unexpected response."_s},
         }) {
        m_standIn.script(u"GET"_s, u"/api/desktop/learn/x"_s, c.reply);
        // A success is stored as an empty string, so an answer that should have failed ends the
        // wait at once and shows up as a wrong message instead of a timeout.
        std::optional<QString> message;
        QObject context;
        // The client is a temporary, gone at the end of this statement, so the request has to live
        // on without it. The context object stays until the answer is in.
        client().fetchPost(u"x"_s, &context, [&](const auto &result) {
            message = result.ok() ? QString() : result.error().message();
        });
        ASSERT_TRUE(waitUntil([&] { return message.has_value(); }, 20000));
        EXPECT_EQ(*message, c.message);
    }
}

TEST_F(LearnStore, holdsTheListSkeletonItsMinimumTimeThenPagesToTheEnd)
{
    auto learn = store();
    // The second call comes while the first is still loading and must not ask again; the request
    // count of 1 below checks it.
    learn->loadIfNeeded();
    learn->loadIfNeeded();
    EXPECT_TRUE(learn->isLoadingInitial());
    ASSERT_TRUE(waitUntil([&] { return learn->itemCount() == 12; }, 20000));
    EXPECT_EQ(requestsFor(u"/api/desktop/learn"_s), 1);
    // The page is in, with its covers, before the skeleton may go.
    EXPECT_TRUE(learn->isLoadingInitial());
    EXPECT_FALSE(learn->hasCompletedInitialLoad());
    // At least four covers are asked for ahead of the list, and covers and posters together stay
    // within the preload limit.
    EXPECT_GE(requestsFor(u"/learn/media/cover-.*"_s), 4);
    EXPECT_LE(requestsFor(u"/learn/media/cover-.*"_s) + requestsFor(u"/learn/media/poster.png"_s),
              SarnLearnStore::coverPreloadLimit);
    // The clock has not moved since the load began, so the whole minimum is still to pass. One
    // millisecond short keeps the skeleton, and the last one lets it go.
    m_clock.advance(SarnLearnStore::minimumInitialSkeletonDuration - 1ms);
    EXPECT_TRUE(learn->isLoadingInitial());
    m_clock.advance(1ms);
    EXPECT_FALSE(learn->isLoadingInitial());
    EXPECT_TRUE(learn->hasCompletedInitialLoad());
    EXPECT_TRUE(learn->canLoadMore());

    // While a page is on its way there is nothing more to load, so the second call is ignored: two
    // listing requests in all, one for each page.
    learn->loadNextPage();
    EXPECT_FALSE(learn->canLoadMore());
    learn->loadNextPage();
    ASSERT_TRUE(
        waitUntil([&] { return learn->itemCount() == SarnStandInLearn::articleCount; }, 20000));
    EXPECT_FALSE(learn->canLoadMore());
    EXPECT_EQ(requestsFor(u"/api/desktop/learn"_s), 2);
    // The first two articles came ahead.
    ASSERT_TRUE(waitUntil([&] { return learn->cachedSlugs().size() == 2; }, 20000));
    EXPECT_EQ(learn->cachedSlugs(), QStringList({u"every-block"_s, u"looping-cover"_s}));
}

TEST_F(LearnStore, opensArticlesAfterTheirSkeletonFromTheCacheWithoutARequest)
{
    auto learn = loadedStore();
    // The articles fetched ahead must be in before the count is taken, or their requests would
    // look like requests made by opening.
    ASSERT_TRUE(waitUntil([&] { return learn->cachedSlugs().size() == 2; }, 20000));
    const int before = requestsFor(u"/api/desktop/learn/.*"_s);
    learn->openPost(item(*learn, u"every-block"_s));
    EXPECT_TRUE(learn->isLoadingDetail());
    EXPECT_TRUE(learn->hasLoadingDetailItem());
    m_clock.advance(SarnLearnStore::minimumDetailSkeletonDuration);
    // Stops one millisecond before the settling time ends, to show that even a cached article
    // waits for its full skeleton.
    m_clock.advance(SarnLearnStore::detailSwapSettleDuration - 1ms);
    EXPECT_FALSE(learn->hasSelectedPost());
    m_clock.advance(1ms);
    ASSERT_TRUE(learn->hasSelectedPost());
    EXPECT_FALSE(learn->isLoadingDetail());
    EXPECT_EQ(learn->selectedPost()->summary.slug, u"every-block"_s);
    // The count is unchanged, so the article came from the cache.
    EXPECT_EQ(requestsFor(u"/api/desktop/learn/.*"_s), before);
    learn->closeArticle();
    EXPECT_FALSE(learn->hasSelectedPost());
    // Closing an open article is animated, unlike closeDetail on one still loading, as the next
    // test shows.
    EXPECT_TRUE(learn->animatesDetailChange());
}

TEST_F(LearnStore, showsOnlyTheNewestOpenAndTheFailingArticlesMessage)
{
    auto learn = loadedStore();
    // The second open replaces the first before either has answered. The first article is still
    // fetched and cached, but must not be shown.
    learn->openPost(item(*learn, u"article-8"_s));
    learn->openPost(item(*learn, SarnStandInLearn::failingSlug));
    // The failing article never reaches the cache, so its request is what can be watched. A
    // request is counted when it arrives, not when it is answered, which is why a second wait
    // follows.
    ASSERT_TRUE(waitUntil(
        [&] {
            return learn->cachedSlugs().contains(u"article-8"_s) &&
                   requestsFor(u"/api/desktop/learn/"_s + SarnStandInLearn::failingSlug) == 1;
        },
        20000));
    // The failure has to arrive before the clock lets it show.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The moment the failure reaches the store cannot be seen from here, so the clock is
            // moved on each try until the loading state ends.
            settleDetail();
            return !learn->isLoadingDetail();
        },
        20000));
    EXPECT_FALSE(learn->hasSelectedPost());
    EXPECT_EQ(learn->errorMessageText(), SarnStandInLearn::failingMessage);
    // A failed article leaves the list as it was.
    EXPECT_EQ(learn->itemCount(), 12);

    // Closed while loading: the article lands in the cache only, and no message stays.
    learn->openPost(item(*learn, u"article-9"_s));
    // Opening another article clears the old message at once, before the new one has answered.
    EXPECT_TRUE(learn->errorMessageText().isEmpty());
    learn->closeDetail();
    EXPECT_FALSE(learn->animatesDetailChange());
    ASSERT_TRUE(waitUntil([&] { return learn->cachedSlugs().contains(u"article-9"_s); }, 20000));
    // The skeleton time passes after the article has landed, which is when a forgotten open would
    // show it.
    settleDetail();
    EXPECT_FALSE(learn->hasSelectedPost());
    EXPECT_FALSE(learn->hasLoadingDetailItem());
}

TEST_F(LearnStore, keepsTheSixArticlesFetchedLast)
{
    auto learn = loadedStore();
    ASSERT_TRUE(waitUntil([&] { return learn->cachedSlugs().size() == 2; }, 20000));
    // Reading a cached article does not keep it: only fetching does.
    learn->openPost(item(*learn, u"every-block"_s));
    settleDetail();
    ASSERT_TRUE(learn->hasSelectedPost());
    // Two articles were fetched ahead and five more are opened, seven for six places. The first
    // one fetched, every-block, has to go, although it was opened after looping-cover came in.
    for (int number = 7; number <= 11; ++number) {
        const QString slug = u"article-"_s + QString::number(number);
        learn->openPost(item(*learn, slug));
        // Waiting for the cache first means the article is there when the clock moves, so one
        // settling is enough to show it.
        ASSERT_TRUE(waitUntil([&] { return learn->cachedSlugs().contains(slug); }, 20000));
        settleDetail();
        ASSERT_TRUE(learn->hasSelectedPost());
    }
    // The slugs are listed from the oldest fetch to the newest.
    EXPECT_EQ(learn->cachedSlugs(),
              QStringList({u"looping-cover"_s, u"article-7"_s, u"article-8"_s, u"article-9"_s,
                           u"article-10"_s, u"article-11"_s}));
}

TEST_F(LearnStore, failsAFirstPageInWordsAndAReloadOverCardsQuietly)
{
    m_standIn.script(u"GET"_s, u"/api/desktop/learn"_s, SarnStandInReply::json(503, "{}"));
    auto learn = store();
    learn->loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !learn->errorMessageText().isEmpty(); }, 20000));
    m_clock.advance(SarnLearnStore::minimumInitialSkeletonDuration);
    EXPECT_EQ(learn->errorMessageText(), u"Learn returned status 503."_s);
    EXPECT_TRUE(learn->hasCompletedInitialLoad());
    // A failed first load still counts as completed, so loadIfNeeded does not try again by itself.
    // Only reload does, and it clears the message first.
    learn->loadIfNeeded();
    EXPECT_EQ(requestsFor(u"/api/desktop/learn"_s), 1);

    learn->reload();
    EXPECT_TRUE(learn->errorMessageText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return learn->itemCount() == 12; }, 20000));
    m_clock.advance(SarnLearnStore::minimumInitialSkeletonDuration);
    m_standIn.script(u"GET"_s, u"/api/desktop/learn"_s, SarnStandInReply::json(503, "{}"));
    learn->reload();
    // The failed load, the good reload and this one make three. The request being logged does not
    // mean its answer is in, so the next wait keeps moving the clock until loading ends.
    ASSERT_TRUE(waitUntil([&] { return requestsFor(u"/api/desktop/learn"_s) == 3; }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] {
            m_clock.advance(SarnLearnStore::minimumInitialSkeletonDuration);
            return !learn->isLoadingInitial();
        },
        20000));
    // With cards already on screen a failed reload keeps them and says nothing, but paging stops.
    EXPECT_EQ(learn->itemCount(), 12);
    EXPECT_TRUE(learn->errorMessageText().isEmpty());
    EXPECT_FALSE(learn->canLoadMore());
}

TEST_F(LearnStore, stopsPagingAfterAFailedPageUntilAskedAgain)
{
    auto learn = loadedStore();
    m_standIn.script(u"GET"_s, u"/api/desktop/learn"_s, SarnStandInReply::json(500, "{}"));
    learn->loadNextPage();
    ASSERT_TRUE(waitUntil([&] { return learn->nextPageFailed(); }, 20000));
    // There is still a page to get, yet a plain loadNextPage does nothing after a failure, so a
    // list that keeps asking as it scrolls does not repeat the failing request. Only retryNextPage
    // starts again.
    EXPECT_TRUE(learn->canLoadMore());
    learn->loadNextPage();
    EXPECT_FALSE(learn->isLoadingPage());
    learn->retryNextPage();
    ASSERT_TRUE(
        waitUntil([&] { return learn->itemCount() == SarnStandInLearn::articleCount; }, 20000));
    // The first page, the failed second page and its retry: the ignored call in between sent
    // nothing.
    EXPECT_EQ(requestsFor(u"/api/desktop/learn"_s), 3);
    EXPECT_FALSE(learn->nextPageFailed());
}

// The cover loader outlives every window: a store that goes while its covers are on their way
// leaves the loader nothing to call. A cover that came in after its window had closed reached
// the store gone with it (a crash in a window test).
TEST_F(LearnStore, goneWhileItsCoversLoadLeavesTheLoaderNothingToCall)
{
    // The covers have to answer late, so that the store can be destroyed while they are still on
    // their way.
    SarnStandInReply late = SarnStandInReply::json(404, "{}");
    late.delayMs = 1500;
    m_standIn.script(u"GET"_s, u"/learn/media/.*"_s, late, -1);
    const QMetaMethod finished = QMetaMethod::fromSignal(&SarnGalleryCoverLoader::finished);
    // Nobody may be connected before the store exists, or the checks below would say nothing about
    // the store.
    ASSERT_FALSE(m_covers.isSignalConnected(finished));
    auto learn = store();
    learn->loadIfNeeded();
    // The connection is the sign that the store now waits for its covers.
    ASSERT_TRUE(waitUntil([&] { return m_covers.isSignalConnected(finished); }, 20000))
        << "the page's covers were never asked for";
    learn.reset();
    // Checked right after the store is gone and before the late replies, so it is the store's end
    // that removed the connection, not the covers finishing.
    EXPECT_FALSE(m_covers.isSignalConnected(finished));
    // The covers answer afterwards, to no one.
    EXPECT_TRUE(waitUntil([&] { return m_covers.pendingCount() == 0; }, 20000));
}

} // namespace learnstore_test
