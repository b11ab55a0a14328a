// The gallery client and store against the stand-in's seeded gallery on 127.0.0.1.
#include "support/eventloopwait.h"

#include <home/gallery/galleryclient.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/gallerygridmodel.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/galleryimageprovider.h>
#include <home/gallery/gallerystore.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>
#include <standin.h>
#include <standingallery.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace gallerystore_test {

// Gives each test its own seeded server, client parts and download folder. Stores and models are
// locals of the tests, so they are destroyed before the fixture members they point to.
class GalleryStore : public testing::Test
{
protected:
    GalleryStore()
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // start is recorded with ADD_FAILURE. The server must be started before its base URL is
        // used below.
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        m_standIn.seedGallery(QString::fromUtf8(SARN_SAMPLES_DIR), 150);
        // The stand-in is the service: its covers come from its own origin.
        SarnServiceMedia::shared().setServiceBase(m_standIn.baseURL());
    }

    // The endpoint holds a plain pointer to m_network, so a client must not be used after the
    // fixture is gone.
    SarnGalleryClient client(const QString &key = u"test-key"_s)
    {
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = m_standIn.baseURL();
        endpoint.network = &m_network;
        return SarnGalleryClient(endpoint, key, m_downloads.path());
    }
    std::unique_ptr<SarnGalleryStore> store()
    {
        return std::make_unique<SarnGalleryStore>(client(), &m_covers);
    }
    // Requests for the tags are not counted here: in the loading test this is 1 after one tags
    // request and one page request.
    QList<SarnStandInRequest> manifestRequests() const
    {
        return m_standIn.requests(u"GET"_s, u"/api/desktop/gallery"_s);
    }

    // Delayed replies wait for the test to move this clock.
    SarnManualServiceClock m_standInClock;
    // Takes the address of the clock, which is declared first and so is built before the server
    // and destroyed after it.
    SarnServiceStandIn m_standIn{&m_standInClock};
    QNetworkAccessManager m_network;
    SarnGalleryCoverLoader m_covers;
    QTemporaryDir m_downloads;
};

TEST_F(GalleryStore, asksForPagesWithTheKeyAndTheQueryInOrder)
{
    const SarnGalleryClient gallery = client();
    EXPECT_EQ(gallery.manifestURL(std::nullopt, std::nullopt, 60)->query(), u"limit=60"_s);
    // The & inside the cursor has to be sent as %26, or it would split the value into a second
    // parameter. An empty tag or cursor is left out, just like a missing one.
    EXPECT_EQ(gallery.manifestURL(u"a b"_s, u"c&d"_s, 60)->query(QUrl::FullyEncoded),
              u"limit=60&tag=a%20b&cursor=c%26d"_s);
    EXPECT_EQ(gallery.manifestURL(u""_s, u""_s, 60)->query(), u"limit=60"_s);

    // Stays empty until the callback runs, which keeps "no answer yet" apart from "answered with
    // an error".
    std::optional<bool> ok;
    QObject context;
    gallery.fetchTags(&context, [&](const auto &result) { ok = result.ok(); });
    ASSERT_TRUE(waitUntil([&] { return ok.has_value(); }, 20000));
    EXPECT_TRUE(*ok);
    const auto tags = m_standIn.requests(u"GET"_s, u"/api/desktop/gallery/tags"_s);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.at(0).header("x-sarn-desktop-key"), "test-key");
    EXPECT_FALSE(tags.at(0).headers.contains("authorization"));
    EXPECT_TRUE(tags.at(0).query.isEmpty());
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u", "_s).toStdString();
}

TEST_F(GalleryStore, loadsTheFirstPageThenPagesAndCountsTheUnfilteredList)
{
    auto gallery = store();
    EXPECT_EQ(gallery->allToolsCountText(), u"..."_s);
    gallery->loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 60; }, 20000));
    EXPECT_EQ(gallery->tags().size(), 4);
    EXPECT_TRUE(gallery->canLoadMore());
    // No page gives a total: the count walks the remaining pages.
    ASSERT_TRUE(waitUntil([&] { return gallery->allToolsCountText() == u"150"_s; }, 20000));

    gallery->loadNextPage();
    // The seed holds 150 items in pages of 60, 60 and 30. If this second call were not ignored,
    // the same page could be asked for twice.
    gallery->loadNextPage(); // ignored while one runs
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 120; }, 20000));
    gallery->loadNextPage();
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 150; }, 20000));
    EXPECT_FALSE(gallery->canLoadMore());
    // A page added twice or overlapping another would repeat ids and leave the set smaller than
    // 150.
    QSet<QString> ids;
    for (const SarnGalleryItem &item : gallery->items())
        ids.insert(item.id);
    EXPECT_EQ(ids.size(), 150);
}

TEST_F(GalleryStore, showsACachedFirstPageAtOnceAndDropsAStaleSelection)
{
    auto gallery = store();
    gallery->loadIfNeeded();
    // The preload fetches the first pages of the likely next lists.
    ASSERT_TRUE(waitUntil([&] { return gallery->hasCachedFirstPage(u"motion"_s); }, 20000));
    // Nothing is waited for after this call, so the 37 items must come from the cache. They are
    // fewer than a page of 60, so one page holds the whole list.
    gallery->selectTag(u"motion"_s);
    EXPECT_EQ(gallery->itemCount(), 37) << "the cached page shows at once";
    EXPECT_FALSE(gallery->isLoadingInitial());
    for (const SarnGalleryItem &item : gallery->items())
        EXPECT_EQ(item.tags.at(0).slug, u"motion"_s);

    // Selecting A then B before A arrives: B's page shows; A's page, when it comes, is dropped.
    const qsizetype before = manifestRequests().size();
    // The late page has no items, so if it were applied by mistake the count would drop from 37 to
    // 0.
    SarnStandInReply late =
        SarnStandInReply::json(200, R"({"version":1,"generatedAt":"g","items":[]})");
    late.delayMs = 5000;
    m_standIn.script(u"GET"_s, u"/api/desktop/gallery"_s, late, 1);
    // Looks for a first page, which is a request without a cursor. queryItemValue gives an empty
    // string for a missing tag, so QString() stands for the unfiltered list.
    const auto asked = [&](const QString &tag) {
        const auto requests = manifestRequests();
        for (qsizetype i = before; i < requests.size(); ++i) {
            if (requests.at(i).query.queryItemValue(u"tag"_s) == tag &&
                !requests.at(i).query.hasQueryItem(u"cursor"_s))
                return true;
        }
        return false;
    };
    gallery->selectTag(std::nullopt);
    // The delayed reply is scripted for one request only. Waiting here makes sure the unfiltered
    // request has used it up before the next tag is selected; otherwise shaders could receive it.
    ASSERT_TRUE(waitUntil([&] { return asked(QString()); }, 20000));
    gallery->selectTag(u"shaders"_s);
    ASSERT_TRUE(waitUntil([&] { return asked(u"shaders"_s); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !gallery->isLoadingInitial(); }, 20000));
    // Releases the late reply, now that the selection has moved on and its own page is shown.
    m_standInClock.advance(std::chrono::milliseconds(5000));
    // Proving that the late page changes nothing: there is no effect to wait for.
    sarn::test::runEventLoop(300);
    EXPECT_EQ(gallery->selectedTagSlug(), u"shaders"_s);
    EXPECT_TRUE(gallery->errorMessageText().isEmpty());
    ASSERT_EQ(gallery->itemCount(), 37);
    for (const SarnGalleryItem &item : gallery->items())
        EXPECT_EQ(item.tags.at(0).slug, u"shaders"_s);
}

TEST_F(GalleryStore, saysWhyAListFailedInTheGallerysWords)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString message;
    };
    // The server's own error text is shown for a 404, but a 401 has a fixed sentence whatever its
    // body says. A body without a readable error falls back to the status, and a 200 that is not
    // JSON has its own message.
    for (const Case &c : std::initializer_list<Case>{
             {401, R"({"error":"no"})", u"The desktop gallery key was rejected."_s},
             {404, R"({"error":"Gallery moved."})", u"Gallery moved."_s},
             {404, "<html>gone</html>", u"The gallery returned status 404."_s},
             {503, "", u"The gallery returned status 503."_s},
             {200, "not json", u"The gallery returned an unexpected response."_s}}) {
        m_standIn.clearScripts();
        SarnStandInReply reply = SarnStandInReply::json(c.status, c.body);
        // The pattern also covers the tags path, so both requests fail alike. The script is
        // cleared at the start of the next round, before a new one is set.
        m_standIn.script(u"GET"_s, u"/api/desktop/gallery.*"_s, reply, -1);
        auto gallery = store();
        gallery->loadIfNeeded();
        // This wait tells a missing error from a wrong one; the next prints the text actually
        // shown.
        ASSERT_TRUE(waitUntil([&] { return !gallery->errorMessageText().isEmpty(); }, 20000))
            << c.status;
        ASSERT_TRUE(waitUntil([&] { return gallery->errorMessageText() == c.message; }, 20000))
            << gallery->errorMessageText().toStdString();
        EXPECT_EQ(gallery->itemCount(), 0);
    }
}

TEST_F(GalleryStore, showsLoadingWhileTheTagsLoadThenTheFirstPagesError)
{
    // A service that answers each request only a minute later, with a failure.
    SarnStandInReply late = SarnStandInReply::json(503, "");
    // The delay runs on the manual clock, so no real minute passes and nothing is answered until
    // the test advances it.
    late.delayMs = 60'000;
    m_standIn.script(u"GET"_s, u"/api/desktop/gallery/tags"_s, late);
    m_standIn.script(u"GET"_s, u"/api/desktop/gallery"_s, late);
    auto gallery = store();
    gallery->loadIfNeeded();
    ASSERT_TRUE(waitUntil(
        [&] { return m_standIn.requests(u"GET"_s, u"/api/desktop/gallery/tags"_s).size() == 1; },
        20000));
    EXPECT_TRUE(gallery->isLoadingInitial()) << "loading, not an empty gallery";
    EXPECT_TRUE(gallery->isLoadingTags());
    EXPECT_EQ(gallery->allToolsCountText(), u"..."_s);
    EXPECT_EQ(gallery->errorMessageText(), QString());

    // The tags fail: the first page is asked for, still loading, the tags' error not shown.
    m_standInClock.advance(std::chrono::milliseconds(60'000));
    // The page is asked for only after the tags have failed, and its own delay starts then. That
    // is why the clock has to be advanced a second time to release it.
    ASSERT_TRUE(waitUntil([&] { return manifestRequests().size() == 1; }, 20000));
    EXPECT_TRUE(gallery->isLoadingInitial());
    EXPECT_EQ(gallery->allToolsCountText(), u"..."_s);
    EXPECT_EQ(gallery->errorMessageText(), QString());
    m_standInClock.advance(std::chrono::milliseconds(60'000));
    ASSERT_TRUE(waitUntil([&] { return !gallery->isLoadingInitial(); }, 20000));
    EXPECT_EQ(gallery->errorMessageText(), u"The gallery returned status 503."_s);
    EXPECT_EQ(gallery->itemCount(), 0);
}

// A hostile page is refused whole, and the gallery loads the next answer as if it never came:
// one of 100,000 items (past the reply's size cap), one nested past the reader's depth, one
// whose last item is broken.
TEST_F(GalleryStore, refusesAHostilePageWholeAndStaysUsable)
{
    // Valid on its own, so the large body fails only by its size, about 13 MB (133 bytes times
    // 100,000), and the broken one only by its last entry.
    const QByteArray item =
        R"({"id":"x","slug":"x","publicSlug":"","title":"t","authorName":"",)"
        R"("sarnUrl":"","sortOrder":0,"tags":[],"createdAt":"","updatedAt":""})";
    QByteArray many = R"({"version":1,"generatedAt":"g","items":[)";
    for (int i = 0; i < 100000; ++i)
        many += (i ? "," : "") + item;
    many += "]}";
    // The brackets are balanced, so this is well-formed JSON and only its depth stands out.
    const QByteArray deep = R"({"version":1,"generatedAt":"g","items":[{"tags":)" +
                            QByteArray(5000, '[') + QByteArray(5000, ']') + "}]}";
    const QByteArray broken =
        R"({"version":1,"generatedAt":"g","items":[)" + item + "," + item + R"(,{"id":"y"}]})";
    for (const QByteArray &body : {many, deep, broken}) {
        SCOPED_TRACE(body.size());
        m_standIn.clearScripts();
        m_standIn.script(u"GET"_s, u"/api/desktop/gallery"_s, SarnStandInReply::json(200, body),
                         -1);
        auto gallery = store();
        gallery->loadIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return !gallery->errorMessageText().isEmpty(); }, 30000));
        // The broken page starts with two good items, so 0 shows that no part of it was kept.
        EXPECT_EQ(gallery->itemCount(), 0);
        EXPECT_FALSE(gallery->isLoadingInitial());
        m_standIn.clearScripts();
        // The same store is used again, now answered by the seeded gallery, so a state left behind
        // by the refusal would show here.
        gallery->reload();
        ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 60; }, 20000))
            << "the gallery never loaded again";
        EXPECT_TRUE(gallery->errorMessageText().isEmpty());
    }
}

TEST_F(GalleryStore, downloadsAnItemOnceAtATimeAndRefusesLocalAddresses)
{
    auto gallery = store();
    gallery->loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() > 0; }, 20000));
    std::optional<SarnGalleryResult<QString>> first;
    std::optional<SarnGalleryResult<QString>> second;
    gallery->downloadItem(gallery->items().at(0), [&](const auto &r) { first = r; });
    gallery->downloadItem(gallery->items().at(1), [&](const auto &r) { second = r; });
    // There is no wait before this check: the second download must be refused during the call
    // itself, while the first is still running.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->error().kind(), SarnGalleryError::Kind::DownloadInProgress);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, 20000));
    ASSERT_TRUE(first->ok()) << first->error().message().toStdString();
    EXPECT_TRUE(first->value().endsWith(u"-seed.sarn"_s));
    EXPECT_TRUE(QFile::exists(first->value()));
    EXPECT_FALSE(gallery->downloadingItemID());

    // A copy of an item that has just been downloaded, so only the address can be the reason for a
    // refusal.
    SarnGalleryItem local = gallery->items().at(0);
    for (const QString &address : {u"file:///etc/passwd"_s, u"files/tool.sarn"_s, u""_s}) {
        local.sarnUrl = address;
        std::optional<SarnGalleryResult<QString>> refused;
        gallery->downloadItem(local, [&](const auto &r) { refused = r; });
        // The callback writes to a variable of this round, so the round must not end before it has
        // run.
        ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }, 20000));
        EXPECT_EQ(refused->error().kind(), SarnGalleryError::Kind::MissingSarnURL);
    }
}

TEST_F(GalleryStore, decodesCoversAtTheirSizeAndNeverFetchesOtherSchemes)
{
    // The cover cache is shared by the process; an entry left by another test could answer without
    // a request and upset the count below.
    SarnGalleryImageCache::covers().clear();
    // The values fit twice the longer side, rounded up to a multiple of 80, and at least 320: 161
    // gives 322 and then 400, and 500 gives 1000 and then 1040.
    EXPECT_EQ(SarnGalleryCoverLoader::pixelBucket(100, 100), 320);
    EXPECT_EQ(SarnGalleryCoverLoader::pixelBucket(161, 90), 400);
    EXPECT_EQ(SarnGalleryCoverLoader::pixelBucket(240, 300), 640);
    EXPECT_EQ(SarnGalleryCoverLoader::pixelBucket(500, 380), 1040);
    EXPECT_EQ(SarnGalleryCoverLoader::pixelBucket(0, 0), 320);

    const QUrl cover = m_standIn.baseURL().resolved(QUrl(u"gallery/files/canvas-garden-0.jpg"_s));
    QStringList finished;
    // The second argument is the cache key, and an empty one reports a failure.
    QObject::connect(&m_covers, &SarnGalleryCoverLoader::finished, &m_covers,
                     [&](const QString &, const QString &key) { finished.append(key); });
    m_covers.load(cover, 320);
    m_covers.load(cover, 320); // joins the first
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
    ASSERT_FALSE(finished.at(0).isEmpty());
    const auto image = SarnGalleryImageCache::covers().find(finished.at(0));
    ASSERT_TRUE(image);
    EXPECT_LE(std::max(image->width(), image->height()), 320);
    EXPECT_EQ(m_standIn.requests(u"GET"_s, u"/gallery/files/canvas-garden-0.jpg"_s).size(), 1);
    EXPECT_EQ(m_covers.cachedKey(cover, 320), finished.at(0));

    finished.clear();
    m_covers.load(QUrl(u"file:///etc/hostname"_s), 320);
    // The refusal is reported during load() itself, so there is nothing to wait for.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).isEmpty());
}

TEST_F(GalleryStore, aCardsCoverComesWhicheverSideOfItsSizeArrivesFirst)
{
    // A delegate's width and height are set one at a time; the bucket of the half-made size may
    // already be the whole size's.
    const QList<QList<QSizeF>> cases{
        {{-1, -1}, {0, 242.5}, {235, 242.5}},
        {{-1, -1}, {235, 0}, {235, 242.5}},
        {{235, 242.5}},
    };
    for (const QList<QSizeF> &sizes : cases) {
        SCOPED_TRACE(sizes.size());
        SarnGalleryImageCache::covers().clear();
        HomeGalleryCoverSource source;
        source.setAddress(
            m_standIn.baseURL().resolved(QUrl(u"gallery/files/shader-flow-1.jpg"_s)).toString());
        for (const QSizeF &size : sizes)
            source.setCardSize(size);
        EXPECT_EQ(source.pixelSize(), 560);
        ASSERT_TRUE(waitUntil([&] { return !source.source().isEmpty(); }, 20000))
            << "the card never got its cover";
        // %23 is an encoded #, so the bucket size stays part of the path instead of becoming a URL
        // fragment.
        EXPECT_TRUE(source.source().toString().endsWith(u"%23560"_s))
            << source.source().toString().toStdString();
    }
}

TEST_F(GalleryStore, makesRowsOnlyForTheCellsNearTheViewportAndPagesAtTheEnd)
{
    auto gallery = store();
    gallery->loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 60; }, 20000));
    HomeGalleryGridModel grid;
    grid.setAvailableWidth(940);
    grid.setViewportHeight(600);
    grid.setStore(gallery.get());
    // 940 is below the 980 needed for four columns, so there are three of (940 - 40) / 3 = 300.
    ASSERT_EQ(grid.columns(), 3);
    ASSERT_EQ(grid.cellCount(), 60);
    const int near = grid.rowCount();
    EXPECT_GT(near, 3);
    EXPECT_LT(near, 30);
    // Every row is a cell that meets the viewport or one viewport around it.
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QRectF frame = grid.data(grid.index(row), HomeGalleryGridModel::FrameRole).toRectF();
        // With the viewport at the top, its 600 plus another 600 below it make 1200 the lowest a
        // cell may start.
        EXPECT_LE(frame.top(), 1200);
    }
    EXPECT_EQ(gallery->itemCount(), 60) << "nothing near the end came into view";
    // Scrolled to the end, the last cells come into view and ask for the next page, which
    // leaves the cards in view where they are (no reset makes them again); a new width moves
    // them all.
    int resets = 0;
    QObject::connect(&grid, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // This is the last scroll position, where the bottom of the viewport meets the end of the
    // content.
    grid.setViewportY(grid.contentHeight() - 600);
    const QString lastShown =
        grid.data(grid.index(grid.rowCount() - 1), HomeGalleryGridModel::ItemIDRole).toString();
    ASSERT_TRUE(waitUntil([&] { return gallery->itemCount() == 120; }, 20000));
    EXPECT_EQ(grid.cellCount(), 120);
    EXPECT_LT(grid.rowCount(), 30);
    // Row 0 is the first cell near the viewport, not the first of the gallery, so after scrolling
    // it must be a different item.
    EXPECT_NE(grid.data(grid.index(0), HomeGalleryGridModel::ItemIDRole).toString(),
              u"standin-1"_s);
    EXPECT_EQ(resets, 0);
    // The card may have a new row number after the page arrives, so all rows are searched for its
    // id.
    bool stillShown = false;
    for (int row = 0; row < grid.rowCount(); ++row)
        stillShown |=
            grid.data(grid.index(row), HomeGalleryGridModel::ItemIDRole).toString() == lastShown;
    EXPECT_TRUE(stillShown) << lastShown.toStdString() << " left the window with the new page";
    grid.setAvailableWidth(1400);
    // 1400 gives four columns of 335 in place of three of 300, so every frame changes and one
    // reset is expected.
    EXPECT_EQ(resets, 1);
}

} // namespace gallerystore_test
