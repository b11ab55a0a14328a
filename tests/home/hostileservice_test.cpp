// A hostile service on loopback, in front of the stand-in: its gallery items, library items and
// learn articles name covers, preview videos, documents and pictures on this computer, on a
// public-looking name that resolves to it, behind a redirect, and as pictures that decompress to
// gigabytes. What the service names is fetched only from its own origin or through the tool
// network proxy (a real one, with the names it answers itself), and decoded by the rule of
// service pictures.
#include "support/eventloopwait.h"
#include "support/loopbackhttpserver.h"

#include <home/gallery/galleryclient.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/gallerystore.h>
#include <home/gallery/previewvideoloader.h>
#include <home/learn/learnclient.h>
#include <home/learn/learnstore.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <service/desktopaccountclient.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>
#include <standin.h>
#include <standinauth.h>
#include <standingallery.h>
#include <standinhostilepictures.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace hostileservice_test {

constexpr auto coversName = "covers.example.test";
constexpr auto publicName = "public.example.test";

class HostileService : public testing::Test
{
protected:
    HostileService()
    {
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        m_standIn.seedGallery(QString::fromUtf8(SARN_SAMPLES_DIR), 4);
        SarnServiceMedia::shared().setServiceBase(m_standIn.baseURL());
        // A name that resolves to this computer, and a public-looking server the proxy lets
        // through as if it were on the internet.
        sarn::ToolNetworkProxy::Options options;
        options.seams.hosts.insert(QString::fromLatin1(coversName), {QHostAddress::LocalHost});
        options.seams.hosts.insert(QString::fromLatin1(publicName), {QHostAddress::LocalHost});
        options.seams.publicEndpoints.append({QHostAddress::LocalHost, m_public.port()});
        m_proxy = std::make_unique<sarn::ToolNetworkProxy>(options);
        if (!m_proxy->start())
            ADD_FAILURE() << "the tool network proxy could not start";
        SarnServiceMedia::shared().setCheckingProxyPort(m_proxy->port());
        SarnGalleryImageCache::covers().clear();
    }
    ~HostileService() override
    {
        SarnServiceMedia::shared().setCheckingProxyPort(0);
        SarnServiceMedia::shared().setServiceBase(QUrl());
    }

    QString trap(const QString &scheme, const QString &host, const QString &path) const
    {
        return scheme + u"://"_s + host + u':' + QString::number(m_trap.tcpPort()) + path;
    }
    // Every way a hostile record names this computer.
    QStringList localAddresses(const QString &path) const
    {
        return {trap(u"http"_s, u"127.0.0.1"_s, path),
                trap(u"https"_s, u"127.0.0.1"_s, path),
                trap(u"http"_s, u"localhost"_s, path),
                trap(u"https"_s, u"[::1]"_s, path),
                trap(u"https"_s, QString::fromLatin1(coversName), path),
                trap(u"https"_s, u"localhost"_s, path),
                m_standIn.baseURL().resolved(QUrl(u"gallery/redirect"_s + path)).toString()};
    }
    SarnGalleryClient galleryClient()
    {
        SarnDesktopServiceEndpoint endpoint;
        endpoint.baseURL = m_standIn.baseURL();
        endpoint.network = &m_network;
        return SarnGalleryClient(endpoint, u"test-key"_s, m_downloads.path());
    }

    sarn::test::LoopbackTrap m_trap;
    sarn::test::LoopbackHttpServer m_public{
        [](const sarn::test::HttpExchange &) { return sarn::test::HttpReply{}; }};
    SarnServiceStandIn m_standIn;
    std::unique_ptr<sarn::ToolNetworkProxy> m_proxy;
    QNetworkAccessManager m_network;
    QTemporaryDir m_downloads;
};

// The stand-in a test or a developer runs is reached from this computer alone.
TEST_F(HostileService, theStandInListensOnLoopbackOnly)
{
    ASSERT_FALSE(m_standIn.servers().isEmpty());
    for (const QTcpServer *server : m_standIn.servers()) {
        EXPECT_TRUE(server->isListening());
        EXPECT_TRUE(server->serverAddress().isLoopback())
            << server->serverAddress().toString().toStdString();
    }
}

TEST_F(HostileService, anAddressTakesTheServicesOwnOriginOrTheCheckedWebOrNothing)
{
    using Kind = SarnServiceMediaRoad::Kind;
    const QUrl base(u"http://127.0.0.1:8200/"_s);
    const struct
    {
        const char *address;
        Kind kind;
    } cases[] = {
        {"http://127.0.0.1:8200/gallery/files/a.jpg", Kind::ServiceOrigin},
        {"HTTP://127.0.0.1:8200/x", Kind::ServiceOrigin},
        {"http://127.0.0.1:8201/x", Kind::Refused},
        {"http://localhost:8200/x", Kind::Refused},
        {"http://127.0.0.2:8200/x", Kind::Refused},
        {"http://cdn.example.com/a.jpg", Kind::Refused},
        {"https://cdn.example.com/a.jpg", Kind::CheckedWeb},
        {"https://127.0.0.1:8200/x", Kind::CheckedWeb}, // the proxy's to refuse
        {"https://user:secret@cdn.example.com/a.jpg", Kind::Refused},
        {"file:///etc/passwd", Kind::Refused},
        {"ftp://cdn.example.com/a.jpg", Kind::Refused},
        {"data:image/png;base64,AAAA", Kind::Refused},
        {"/relative/a.jpg", Kind::Refused},
        {"", Kind::Refused},
    };
    for (const auto &row : cases)
        EXPECT_EQ(SarnServiceMedia::roadOf(QUrl(QString::fromLatin1(row.address)), base).kind,
                  row.kind)
            << row.address;
    // With no service of our own, nothing is reached directly.
    EXPECT_EQ(SarnServiceMedia::roadOf(QUrl(u"http://127.0.0.1:8200/x"_s), QUrl()).kind,
              Kind::Refused);
    EXPECT_TRUE(SarnServiceMedia::isRedirectAllowed(QUrl(u"http://127.0.0.1:1/"_s),
                                                    QUrl(u"https://cdn.example.com/"_s)));
    EXPECT_FALSE(SarnServiceMedia::isRedirectAllowed(QUrl(u"https://cdn.example.com/"_s),
                                                     QUrl(u"http://cdn.example.com/"_s)));
}

// Covers, preview videos and documents that name this computer, at start-up: the store's first
// page preloads its covers before anyone opens the gallery.
TEST_F(HostileService, neverFetchesCoversVideosOrDocumentsFromThisComputer)
{
    const QStringList covers = localAddresses(u"/cover.jpg"_s);
    for (qsizetype i = 0; i < covers.size(); ++i) {
        const QString id = u"hostile-"_s + QString::number(i);
        m_standIn.gallery()->prependItem(QJsonObject{
            {u"id"_s, id},
            {u"slug"_s, id},
            {u"publicSlug"_s, u"x"_s},
            {u"title"_s, u"Hostile"_s},
            {u"authorName"_s, u"Nobody"_s},
            {u"sarnUrl"_s, localAddresses(u"/doc.sarn"_s).at(i)},
            {u"coverImageUrl"_s, covers.at(i)},
            {u"coverVideoUrl"_s, localAddresses(u"/preview.mp4"_s).at(i)},
            {u"sortOrder"_s, 0},
            {u"tags"_s, QJsonArray()},
            {u"createdAt"_s, u"2025-03-01T09:30:00Z"_s},
            {u"updatedAt"_s, u"2025-03-01T09:30:00Z"_s},
        });
    }
    // The service's own address sends each on to this computer.
    for (const QString &path : {u"/cover.jpg"_s, u"/doc.sarn"_s, u"/preview.mp4"_s}) {
        SarnStandInReply redirect;
        redirect.status = 302;
        redirect.headers = {{"location", trap(u"http"_s, u"127.0.0.1"_s, path).toUtf8()}};
        m_standIn.script(u"GET"_s, u"/gallery/redirect"_s + path, redirect, -1);
    }

    SarnGalleryCoverLoader loader;
    SarnGalleryStore store(galleryClient(), &loader);
    store.loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return store.itemCount() > 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return loader.pendingCount() == 0; }, 20000));

    QSet<QString> failed;
    QObject::connect(&loader, &SarnGalleryCoverLoader::finished, &loader,
                     [&](const QString &request, const QString &key) {
                         if (key.isEmpty())
                             failed.insert(request);
                     });
    for (const QString &cover : covers)
        loader.load(QUrl(cover), 320);
    SarnPreviewVideoLoader videos;
    int videosEnded = 0;
    QObject::connect(&videos, &SarnPreviewVideoLoader::finished, &videos,
                     [&](const QUrl &, const QByteArray &bytes) {
                         EXPECT_TRUE(bytes.isEmpty());
                         ++videosEnded;
                     });
    for (const QString &video : localAddresses(u"/preview.mp4"_s))
        videos.load(QUrl(video));
    int documentsEnded = 0;
    const SarnGalleryClient client = galleryClient();
    QObject context;
    for (const SarnGalleryItem &item : store.items()) {
        if (!item.id.startsWith(u"hostile-"_s))
            continue;
        client.downloadItem(item, &context, [&](const auto &result) {
            EXPECT_FALSE(result.ok());
            ++documentsEnded;
        });
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            const bool coversEnded = std::all_of(covers.cbegin(), covers.cend(), [&](auto &c) {
                return failed.contains(SarnGalleryCoverLoader::cacheKey(QUrl(c), 320));
            });
            return coversEnded && videosEnded == covers.size() && documentsEnded == covers.size();
        },
        30000))
        << failed.size() << " covers, " << videosEnded << " videos, " << documentsEnded
        << " documents ended";
    EXPECT_TRUE(m_trap.heard().isEmpty()) << m_trap.heard().join(u", "_s).toStdString();
    // The names were refused where the connection is made, after resolution.
    EXPECT_GT(m_proxy->refusedCount(), 0);

    // A public host is reached, through the proxy: no connection of ours goes anywhere else.
    const int before = m_public.connections();
    loader.load(QUrl(u"https://"_s + QString::fromLatin1(publicName) + u':' +
                     QString::number(m_public.port()) + u"/cover.jpg"_s),
                320);
    EXPECT_TRUE(waitUntil([&] { return m_public.connections() > before; }, 20000))
        << "a public https cover was never asked for";
}

// Pictures of a few bytes that claim gigabytes of pixels, from the service's own origin, as
// gallery covers and learn covers, preloaded at start-up and shown on cards.
TEST_F(HostileService, decodesNoPictureLargerThanItIsShown)
{
    for (int i = 0; i < 12; ++i)
        m_standIn.gallery()->setFile(u"bomb-"_s + QString::number(i) + u".webp"_s,
                                     sarn::standin::webpBomb(8192, 8192, quint8(i)), "image/webp");
    m_standIn.gallery()->setFile(u"large.webp"_s, sarn::standin::webpBomb(4096, 4096),
                                 "image/webp");
    SarnGalleryCoverLoader loader;
    QHash<QString, QString> ended;
    QObject::connect(&loader, &SarnGalleryCoverLoader::finished, &loader,
                     [&](const QString &request, const QString &key) { ended[request] = key; });
    const auto address = [&](const QString &name) {
        return m_standIn.baseURL().resolved(QUrl(u"gallery/files/"_s + name));
    };
    for (int i = 0; i < 12; ++i) {
        loader.preload(address(u"bomb-"_s + QString::number(i) + u".webp"_s));
        loader.load(address(u"bomb-"_s + QString::number(i) + u".webp"_s), 640);
    }
    loader.load(address(u"large.webp"_s), 400);
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 25; }, 60000)) << ended.size();
    for (auto it = ended.cbegin(); it != ended.cend(); ++it) {
        if (it.key().contains(u"bomb-"_s)) {
            EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
        }
    }
    const QString large = SarnGalleryCoverLoader::cacheKey(address(u"large.webp"_s), 400);
    ASSERT_FALSE(ended.value(large).isEmpty());
    const auto image = SarnGalleryImageCache::covers().find(large);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(400, 400));
    EXPECT_EQ(SarnGalleryImageCache::covers().count(), 1);
}

// A learn list whose covers name this computer or decompress to gigabytes.
TEST_F(HostileService, learnPicturesTakeTheSameRoadsAndTheSameRule)
{
    m_standIn.gallery()->setFile(u"bomb.webp"_s, sarn::standin::webpBomb(8192, 8192), "image/webp");
    QJsonArray items;
    QStringList pictures = localAddresses(u"/learn.png"_s);
    pictures.append(m_standIn.baseURL().resolved(QUrl(u"gallery/files/bomb.webp"_s)).toString());
    for (qsizetype i = 0; i < pictures.size(); ++i)
        items.append(QJsonObject{
            {u"id"_s, QString(u"learn-hostile-"_s + QString::number(i))},
            {u"slug"_s, QString(u"hostile-"_s + QString::number(i))},
            {u"title"_s, u"Hostile"_s},
            {u"description"_s, u"d"_s},
            {u"category"_s, u"controls"_s},
            {u"date"_s, u"2025-01-05"_s},
            {u"author"_s, u"Nobody"_s},
            {u"readingTime"_s, u"3 min"_s},
            {u"cover"_s,
             QJsonObject{{u"kind"_s, u"image"_s}, {u"src"_s, pictures.at(i)}, {u"alt"_s, u""_s}}},
            {u"learnCardVariant"_s, u"mediaTop"_s},
        });
    m_standIn.script(u"GET"_s, u"/api/desktop/learn"_s,
                     SarnStandInReply::json(200, QJsonDocument(QJsonObject{
                                                                   {u"version"_s, 1},
                                                                   {u"generatedAt"_s, u"g"_s},
                                                                   {u"items"_s, items},
                                                               })
                                                     .toJson()),
                     -1);
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    SarnManualServiceClock clock;
    SarnGalleryCoverLoader loader;
    SarnLearnStore learn(SarnLearnClient(endpoint), &loader, &clock, QUrl());
    int ended = 0;
    QObject::connect(&loader, &SarnGalleryCoverLoader::finished, &loader,
                     [&](const QString &, const QString &key) {
                         EXPECT_TRUE(key.isEmpty());
                         ++ended;
                     });
    learn.loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return learn.itemCount() == int(pictures.size()); }, 20000));
    for (const QString &picture : pictures)
        loader.load(QUrl(picture), 1400);
    ASSERT_TRUE(waitUntil([&] { return ended >= pictures.size(); }, 30000)) << ended;
    ASSERT_TRUE(waitUntil([&] { return loader.pendingCount() == 0; }, 30000));
    EXPECT_TRUE(m_trap.heard().isEmpty()) << m_trap.heard().join(u", "_s).toStdString();
    EXPECT_EQ(SarnGalleryImageCache::covers().count(), 0);
}

// The session token goes to the service's own routes and nowhere else: not where a route of it
// redirects, not with a cover or a document however the request was made, not on a redirect
// of theirs.
TEST_F(HostileService, sendsTheTokenToTheServicesOwnRoutesOnly)
{
    const QString token = m_standIn.auth().issueTokenFor(u"user_ada"_s);
    SarnStandInReply away;
    away.status = 307;
    away.headers = {{"location", trap(u"http"_s, u"127.0.0.1"_s, u"/me"_s).toUtf8()}};
    m_standIn.script(u"GET"_s, u"/api/desktop/me"_s, away, -1);
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = m_standIn.baseURL();
    endpoint.network = &m_network;
    endpoint.clock = &SarnServiceClock::system();
    QObject context;
    std::optional<bool> answered;
    SarnDesktopAccountClient(endpoint).fetchAccount(
        token, 1, std::nullopt, &context, [&](const auto &result) { answered = result.ok(); });
    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }, 20000));
    EXPECT_FALSE(*answered) << "a redirect is a refusal";

    // A cover asked for with the token by mistake, and sent on by the service's own address.
    SarnStandInReply onward;
    onward.status = 302;
    onward.headers = {{"location", "/gallery/files/onward.png"}};
    m_standIn.script(u"GET"_s, u"/gallery/files/moved.png"_s, onward, -1);
    m_standIn.gallery()->setFile(u"onward.png"_s, sarn::standin::webpBomb(8, 8), "image/webp");
    QNetworkRequest request(m_standIn.baseURL().resolved(QUrl(u"gallery/files/moved.png"_s)));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Cookie", "session=1");
    std::optional<SarnHttpOutcome> fetched;
    SarnServiceMedia::shared().fetch(request, SarnReplyKind::Record, SarnServiceClock::system(), {},
                                     &context,
                                     [&](const SarnHttpOutcome &outcome) { fetched = outcome; });
    ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }, 20000));
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, sarn::standin::webpBomb(8, 8));
    for (const SarnStandInRequest &logged : m_standIn.requests(u"GET"_s, u"/gallery/.*"_s)) {
        EXPECT_FALSE(logged.headers.contains("authorization")) << logged.path.toStdString();
        EXPECT_FALSE(logged.headers.contains("cookie")) << logged.path.toStdString();
    }
    EXPECT_EQ(m_standIn.requests(u"GET"_s, u"/gallery/files/onward.png"_s).size(), 1);
    EXPECT_TRUE(m_trap.heard().isEmpty()) << m_trap.heard().join(u", "_s).toStdString();
}

} // namespace hostileservice_test
