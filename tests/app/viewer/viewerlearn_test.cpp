// The home's Learn page against the stand-in's articles on 127.0.0.1, in the real window: the
// skeletons, the cards, an article of every kind of block with its embedded page, a link card
// handed to the desktop's browser, the looping video, the failing article's words, an embedded
// page's probes all refused, and articles seen before opened with the service gone. The
// embedded pages are addressed by a name the tool network proxy treats as the web, so the
// stand-in's own port counts as public while loopback and the local network stay refused. Shot
// as viewer-learn-*.png.
#include "support/quickitems.h"
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <home/homescreen.h>
#include <home/learn/learnstore.h>
#include <runtime/engine/containedpageengine.h>
#include <runtime/engine/toolnetworkproxy.h>
#include <standinlearn.h>

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace viewerlearn_test

#include "viewerlearn_test.moc"
