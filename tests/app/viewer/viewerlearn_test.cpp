// The home's Learn page against the stand-in's articles on 127.0.0.1, in the real window: the
// skeletons, the cards, an article of every kind of block with its embedded page, a link card
// handed to the desktop's browser, the looping video, the failing article's words, an embedded
// page's probes all refused, and articles seen before opened with the service gone. The
// embedded pages are addressed by a name the tool network proxy treats as the web, so the
// stand-in's own port counts as public while loopback and the local network stay refused; a
// greedy and a hung embedded page ended, each saying why, the article kept. Shot as
// viewer-learn-*.png.
#include "support/quickitems.h"
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <home/homescreen.h>
#include <home/learn/learnstore.h>
#include <runtime/engine/containedpageengine.h>
#include <runtime/engine/pagewatchrules.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <standinlearn.h>

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace viewerlearn_test {

// Where the window hands the links it opens: recorded, never shown.
class LinkRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class ViewerLearn : public sarn::test::MainWindowTest
{
protected:
    ViewerLearn()
    {
        sarn::test::accountStandIn->clearScripts();
        sarn::test::accountStandIn->learn().setEmbedHost(u"learn-embed.test"_s);
        sarn::ToolNetworkTestSeams seams;
        seams.hosts.insert(u"learn-embed.test"_s, {QHostAddress(QHostAddress::LocalHost)});
        // A name of the local network: refused before any connection is tried.
        seams.hosts.insert(u"lan-probe.test"_s, {QHostAddress(u"10.0.0.7"_s)});
        seams.publicEndpoints.append(
            {QHostAddress(QHostAddress::LocalHost), sarn::test::accountStandIn->port()});
        if (sarn::ToolNetworkProxy *proxy = sarn::toolNetworkProxy())
            proxy->setTestSeams(seams);
        else
            ADD_FAILURE() << "no tool network proxy";
        QDesktopServices::setUrlHandler(u"https"_s, &m_links, "open");
        QDesktopServices::setUrlHandler(u"http"_s, &m_links, "open");
    }
    ~ViewerLearn() override
    {
        // Closed first, as the application closes its windows before its engine goes: the
        // window's contained pages end with its showing.
        m_window->hide();
        waitUntil([&] { return items(u"learnVideoPage"_s).isEmpty(); }, 10000);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QDesktopServices::unsetUrlHandler(u"http"_s);
        if (sarn::ToolNetworkProxy *proxy = sarn::toolNetworkProxy())
            proxy->setTestSeams({});
        sarn::test::accountStandIn->learn().setEmbedHost(u"127.0.0.1"_s);
    }

    QQuickItem *item(const QString &name, QQuickItem *under = nullptr)
    {
        return sarn::test::findItem(under ? under : m_window->contentItem(), name);
    }
    QList<QQuickItem *> items(const QString &name, QQuickItem *under = nullptr)
    {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
            for (QQuickItem *child : parent->childItems()) {
                if (child->objectName() == name)
                    found.append(child);
                walk(child);
            }
        };
        walk(under ? under : m_window->contentItem());
        return found;
    }
    bool isShown(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    void clickAt(QQuickItem *target)
    {
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    SarnLearnStore &learn() const { return *m_content->home()->learn(); }
    QQuickItem *card(const QString &title)
    {
        for (QQuickItem *found : items(u"learnCard"_s)) {
            if (found->property("item").toMap().value(u"title"_s).toString() == title)
                return found;
        }
        return nullptr;
    }
    // Opens the listed article of that title and waits for its page.
    void open(const QString &title)
    {
        QQuickItem *list = item(u"learnCardList"_s);
        ASSERT_TRUE(list);
        // Brought into view first, as the user scrolls to it; clicked where the list settles (it
        // keeps to its bounds, and its rows may still be laid out), on the card as it is then.
        QQuickItem *target = nullptr;
        const auto centre = [&] {
            return target->mapToItem(list, QPointF(0, target->height() / 2)).y();
        };
        for (int attempt = 0; attempt < 5; ++attempt) {
            target = card(title);
            ASSERT_TRUE(target) << title.toStdString();
            const double top = target->mapToItem(list, QPointF(0, 0)).y();
            const double end = list->property("contentHeight").toDouble() - list->height();
            list->setProperty(
                "contentY", std::clamp(list->property("contentY").toDouble() + top - 40, 0.0, end));
            target = sarn::test::waitForItemAtRest([&] { return card(title); }, 5000);
            ASSERT_TRUE(target) << title.toStdString() << " never came to rest";
            if (centre() > 0 && centre() < list->height())
                break;
        }
        ASSERT_TRUE(centre() > 0 && centre() < list->height())
            << title.toStdString() << " is not in view: " << centre();
        clickAt(target);
        // The skeleton comes at once, from the summary, and fades in.
        ASSERT_TRUE(learn().hasLoadingDetailItem()) << "the click opened nothing";
        ASSERT_EQ(learn().loadingDetailItem()->title, title) << "the click opened another";
        ASSERT_TRUE(waitUntil(
            [&] { return isShown(u"learnArticleSkeleton"_s) || isShown(u"learnDetailView"_s); },
            10000));
        ASSERT_TRUE(waitUntil(
            [&] { return isShown(u"learnDetailView"_s) || !learn().isLoadingDetail(); }, 30000));
    }
    void back()
    {
        QQuickItem *button = item(u"learnBackButton"_s, item(u"learnDetailView"_s));
        ASSERT_TRUE(button);
        clickAt(button);
        ASSERT_TRUE(waitUntil(
            [&] { return !learn().hasSelectedPost() && !isShown(u"learnDetailView"_s); }, 10000));
    }
    void save(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-learn-"_s + name + u".png"_s);
    }

    LinkRecorder m_links;
};

TEST_F(ViewerLearn, readsEveryKindOfBlockPlaysTheVideoAndHandsLinksToTheBrowser)
{
    QQuickItem *nav = item(u"homeNavLearn"_s);
    ASSERT_TRUE(nav);
    clickAt(nav);
    EXPECT_TRUE(isShown(u"learnListSkeleton"_s)) << "no skeleton while the first page loads";
    ASSERT_TRUE(waitUntil([&] { return card(u"Every kind of block"_s) != nullptr; }, 30000));
    EXPECT_FALSE(isShown(u"learnListSkeleton"_s));
    // The pages follow one another until the last.
    ASSERT_TRUE(
        waitUntil([&] { return learn().itemCount() == SarnStandInLearn::articleCount; }, 30000));
    save(u"list"_s);

    open(u"Every kind of block"_s);
    ASSERT_TRUE(isShown(u"learnDetailView"_s));
    QQuickItem *detail = item(u"learnDetailView"_s);
    for (const QString &kind :
         {u"paragraph"_s, u"heading"_s, u"list"_s, u"image"_s, u"video"_s, u"code"_s, u"callout"_s,
          u"quote"_s, u"step"_s, u"copyField"_s, u"linkCard"_s, u"divider"_s, u"sarnEmbed"_s})
        EXPECT_FALSE(items(u"learnBlock-"_s + kind, detail).isEmpty()) << kind.toStdString();
    // The kind it does not draw takes no place.
    EXPECT_TRUE(items(u"learnBlock-"_s, detail).isEmpty());
    // The step holds a step.
    EXPECT_GE(items(u"learnBlock-step"_s, detail).size(), 2);

    // The reader's keys scroll the article: a line, a page, to the end and back to the top.
    QQuickItem *scroller = item(u"learnDetailScroller"_s);
    ASSERT_TRUE(scroller);
    // The keys go to the window the user is in, and there to the opened article.
    m_window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return m_window->isActive(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return detail->hasActiveFocus(); }, 5000))
        << "the opened article does not have the keyboard";
    const double most =
        scroller->property("contentHeight").toDouble() - scroller->property("height").toDouble();
    const double line = 48;
    const double page = scroller->property("height").toDouble() - line;
    ASSERT_GT(most, 3 * page) << "the article is too short to page through";
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double contentY;
    } keys[] = {
        {"down", Qt::Key_Down, {}, line},
        {"page down", Qt::Key_PageDown, {}, line + page},
        {"space", Qt::Key_Space, {}, line + 2 * page},
        {"shift+space", Qt::Key_Space, Qt::ShiftModifier, line + page},
        {"up", Qt::Key_Up, {}, page},
        {"page up", Qt::Key_PageUp, {}, 0},
        {"page up at the top", Qt::Key_PageUp, {}, 0},
        {"end", Qt::Key_End, {}, most},
        {"page down at the end", Qt::Key_PageDown, {}, most},
        {"home", Qt::Key_Home, {}, 0},
    };
    for (const auto &row : keys) {
        SCOPED_TRACE(row.name);
        QTest::keyClick(m_window, row.key, row.modifiers);
        EXPECT_TRUE(waitUntil(
            [&] { return qAbs(scroller->property("contentY").toDouble() - row.contentY) < 0.5; },
            5000))
            << "at " << scroller->property("contentY").toDouble() << ", not " << row.contentY;
    }

    // The embedded page loads, contained.
    QList<QQuickItem *> linkCards = items(u"learnLinkCard"_s, detail);
    ASSERT_EQ(linkCards.size(), 3);
    scroller->setProperty(
        "contentY",
        linkCards.at(0)->mapToItem(scroller->childItems().at(0), QPointF(0, 0)).y() - 80);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QQuickItem *> pages = items(u"learnEmbeddedPage"_s, detail);
            return !pages.isEmpty() && pages.at(0)->property("isLoaded").toBool();
        },
        60000))
        << "the embedded page never loaded";
    save(u"article"_s);

    // A link card goes to the desktop's browser; the page stays where it is. A file: card is
    // drawn the same, but is no link.
    QQuickItem *guide = linkCards.at(1);
    QQuickItem *local = linkCards.at(2);
    EXPECT_TRUE(guide->property("isLink").toBool());
    EXPECT_FALSE(local->property("isLink").toBool());
    clickAt(guide);
    ASSERT_TRUE(waitUntil([&] { return !m_links.opened.isEmpty(); }, 10000));
    EXPECT_EQ(m_links.opened.at(0), QUrl(u"https://www.example.com/learn/guide"_s));
    EXPECT_TRUE(isShown(u"learnDetailView"_s));
    clickAt(local);
    EXPECT_EQ(m_links.opened.size(), 1);
    back();

    open(u"A cover that moves"_s);
    QQuickItem *video = item(u"learnCoverVideo"_s, item(u"learnDetailView"_s));
    ASSERT_TRUE(video);
    ASSERT_TRUE(waitUntil([&] { return video->property("playedSeconds").toDouble() > 0.2; }, 60000))
        << "the cover's video never played";
    EXPECT_TRUE(video->property("isPlaying").toBool());
    save(u"video"_s);
    back();
}

TEST_F(ViewerLearn, refusesAnEmbeddedPagesProbesAndSaysWhenAnArticleFails)
{
    clickAt(item(u"homeNavLearn"_s));
    ASSERT_TRUE(
        waitUntil([&] { return learn().itemCount() == SarnStandInLearn::articleCount; }, 30000));
    ASSERT_TRUE(
        waitUntil([&] { return card(u"An embedded page that probes"_s) != nullptr; }, 30000));

    // An embedded page that does not load shows the block's still with its badge, not an empty
    // box that waits for ever.
    sarn::test::accountStandIn->script(u"GET"_s, u"/learn/media/embed.html"_s,
                                       SarnStandInReply::error(403, u"Not for you."_s), -1);
    open(u"Every kind of block"_s);
    ASSERT_TRUE(isShown(u"learnDetailView"_s));
    QQuickItem *detail = item(u"learnDetailView"_s);
    QQuickItem *scroller = item(u"learnDetailScroller"_s);
    const QList<QQuickItem *> linkCards = items(u"learnLinkCard"_s, detail);
    ASSERT_FALSE(linkCards.isEmpty());
    scroller->setProperty(
        "contentY",
        linkCards.at(0)->mapToItem(scroller->childItems().at(0), QPointF(0, 0)).y() - 80);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QQuickItem *> stills = items(u"learnEmbedStill"_s, detail);
            return stills.size() == 2 && std::all_of(stills.cbegin(), stills.cend(),
                                                     [](QQuickItem *s) { return s->isVisible(); });
        },
        60000))
        << "the refused page left its frame empty: " << [&] {
               std::string said;
               for (QQuickItem *page : items(u"learnEmbeddedPage"_s, detail))
                   said += page->property("url").toUrl().toString().toStdString() + " loaded " +
                           std::to_string(page->property("isLoaded").toBool()) + " failed " +
                           std::to_string(page->property("hasFailed").toBool()) + "; ";
               return said;
           }();
    for (QQuickItem *still : items(u"learnEmbedStill"_s, detail)) {
        QQuickItem *badge = item(u"learnImageBadge"_s, still);
        ASSERT_TRUE(badge);
        EXPECT_TRUE(badge->isVisible()) << "the still says what it stands for";
    }
    save(u"refused-embed"_s);
    back();
    sarn::test::accountStandIn->clearScripts();

    open(u"An embedded page that probes"_s);
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QQuickItem *> pages =
                items(u"learnEmbeddedPage"_s, item(u"learnDetailView"_s));
            page = pages.isEmpty() ? nullptr : pages.at(0);
            return page && page->property("title").toString().startsWith(u"probes "_s);
        },
        60000))
        << "the probing page never reported: "
        << (page ? page->property("title").toString().toStdString() + " at " +
                       page->property("url").toUrl().toString().toStdString()
                 : std::string("no page")) +
               " in " +
               (learn().selectedPost() ? learn().selectedPost()->summary.title.toStdString()
                                       : std::string("no article"));
    const QJsonObject probes =
        QJsonDocument::fromJson(page->property("title").toString().mid(7).toUtf8()).object();
    EXPECT_EQ(probes.value(u"parent"_s), u"none"_s);
    EXPECT_EQ(probes.value(u"bridge"_s), u"none"_s);
    EXPECT_EQ(probes.value(u"loopback"_s), u"refused"_s);
    EXPECT_EQ(probes.value(u"localhost"_s), u"refused"_s);
    EXPECT_EQ(probes.value(u"localNetwork"_s), u"refused"_s);
    EXPECT_EQ(probes.value(u"popup"_s), u"none"_s);
    // Its move to another address is refused: it stays where it was put.
    auto *engine = qobject_cast<ContainedPageEngine *>(page->property("engine").value<QObject *>());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(waitUntil([&] { return engine->refusedNavigationCount() > 0; }, 20000));
    EXPECT_TRUE(page->property("url").toUrl().path().endsWith(u"/probe.html"_s));
    EXPECT_TRUE(sarn::test::accountStandIn->requests(u"GET"_s, u"/learn/probe/.*"_s).isEmpty());
    back();

    open(u"An article that fails"_s);
    ASSERT_TRUE(waitUntil([&] { return isShown(u"learnArticleError"_s); }, 20000));
    EXPECT_EQ(learn().errorMessageText(), SarnStandInLearn::failingMessage);
    EXPECT_TRUE(isShown(u"learnCardList"_s));
    save(u"failed"_s);

    // With the service gone, the articles fetched before still open.
    const quint16 port = sarn::test::accountStandIn->port();
    for (QTcpServer *server : sarn::test::accountStandIn->servers())
        server->close();
    for (const QString &title :
         {u"Every kind of block"_s, u"A cover that moves"_s, u"An embedded page that probes"_s}) {
        open(title);
        EXPECT_TRUE(isShown(u"learnDetailView"_s)) << title.toStdString();
        back();
    }
    EXPECT_EQ(sarn::test::accountStandIn->listen(QHostAddress::LocalHost, port), port);
}

// An article whose embedded pages are a greedy one, which takes memory as fast as it can, and a
// hung one, which stops answering once loaded: each is ended as a tool's page would be, says so
// in its place, and the article stays with everything else in it.
TEST_F(ViewerLearn, endsAGreedyAndAHungEmbeddedPageSayingWhyAndKeepsTheArticle)
{
    sarn::setPageMemoryCapForTests(qint64(600) << 20);
    sarn::setPageAnswerTimesForTests(
        {std::chrono::milliseconds(400), std::chrono::milliseconds(2500)});
    const auto restore = qScopeGuard([] {
        sarn::setPageMemoryCapForTests(std::nullopt);
        sarn::setPageAnswerTimesForTests({});
    });
    const auto page = [](const char *script) {
        SarnStandInReply reply;
        reply.body = QByteArray("<!doctype html><html><body><p>embedded</p><script>") + script +
                     "</script></body></html>";
        reply.headers = {{"content-type", "text/html; charset=utf-8"}};
        return reply;
    };
    sarn::test::accountStandIn->script(
        u"GET"_s, u"/learn/media/greedy.html"_s,
        page("const kept = []; setInterval(() => { for (let i = 0; i < 4; ++i) "
             "kept.push(new Uint8Array(16 << 20).fill(7)); }, 20);"),
        -1);
    sarn::test::accountStandIn->script(u"GET"_s, u"/learn/media/hung.html"_s,
                                       page("setTimeout(() => { for (;;) {} }, 300);"), -1);
    QJsonObject article;
    for (const QJsonObject &summary : sarn::test::accountStandIn->learn().summaries()) {
        if (summary.value(u"slug"_s).toString() == u"article-8"_s)
            article = summary;
    }
    ASSERT_FALSE(article.isEmpty());
    const QString embeds =
        u"http://learn-embed.test:"_s + QString::number(sarn::test::accountStandIn->port());
    const auto paragraph = [](const QString &text) {
        return QJsonObject{{u"type"_s, u"paragraph"_s},
                           {u"children"_s, QJsonArray{QJsonObject{{u"text"_s, text}}}}};
    };
    article.insert(
        u"blocks"_s,
        QJsonArray{paragraph(u"Before the pages."_s),
                   QJsonObject{{u"type"_s, u"sarnEmbed"_s},
                               {u"htmlUrl"_s, QString(embeds + u"/learn/media/greedy.html"_s)},
                               {u"alt"_s, u"A greedy page"_s}},
                   paragraph(u"Between the pages."_s),
                   QJsonObject{{u"type"_s, u"sarnEmbed"_s},
                               {u"htmlUrl"_s, QString(embeds + u"/learn/media/hung.html"_s)},
                               {u"alt"_s, u"A hung page"_s}},
                   paragraph(u"After the pages."_s)});
    sarn::test::accountStandIn->script(
        u"GET"_s, u"/api/desktop/learn/article-8"_s,
        SarnStandInReply::json(200, QJsonDocument(QJsonObject{{u"version"_s, 1},
                                                              {u"generatedAt"_s, u"g"_s},
                                                              {u"item"_s, article}})
                                        .toJson()),
        -1);

    clickAt(item(u"homeNavLearn"_s));
    ASSERT_TRUE(waitUntil([&] { return card(u"Learn article 8"_s) != nullptr; }, 30000));
    open(u"Learn article 8"_s);
    const auto notices = [&] {
        QStringList shown;
        for (QQuickItem *notice : items(u"learnEmbedEndedNotice"_s, item(u"learnDetailView"_s))) {
            if (notice->isVisible())
                shown.append(notice->property("text").toString());
        }
        shown.sort();
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return notices().size() == 2; }, 60000))
        << notices().join(u" | "_s).toStdString();
    EXPECT_EQ(notices(),
              (QStringList{u"This embedded page stopped responding, so it was ended."_s,
                           u"This embedded page used too much memory, so it was ended."_s}));
    // The article stays, every other block in it, and its pages are not made again.
    EXPECT_TRUE(isShown(u"learnDetailView"_s));
    EXPECT_EQ(learn().selectedPost()->summary.slug, u"article-8"_s);
    EXPECT_TRUE(items(u"learnEmbeddedPage"_s, item(u"learnDetailView"_s)).isEmpty());
    // Shown where the pages were.
    QQuickItem *first = items(u"learnEmbedEndedNotice"_s, item(u"learnDetailView"_s)).value(0);
    for (QQuickItem *scroller = first; scroller; scroller = scroller->parentItem()) {
        if (scroller->inherits("QQuickFlickable")) {
            scroller->setProperty(
                "contentY",
                first->mapToItem(scroller->property("contentItem").value<QQuickItem *>(),
                                 QPointF(0, 0))
                        .y() -
                    200);
            break;
        }
    }
    save(u"ended-embeds"_s);
    back();
}

} // namespace viewerlearn_test

#include "viewerlearn_test.moc"
