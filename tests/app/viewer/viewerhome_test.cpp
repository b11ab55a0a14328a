// The home screen against the stand-in's seeded gallery on 127.0.0.1, in the real window: the
// gallery's first page with six of its video cards playing once it settles, more pages on
// scrolling, a tag, an item opened into the editor, each
// error state, and a hostile record shown safely (its markup as text, tool tips included) and
// opened from the keyboard. Shot as viewer-home-*.png.
#include "support/loopbackhttpserver.h"
#include "support/quickitems.h"
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <app/shell/appappearance.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/gallerystore.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <home/hometexturebackground.h>
#include <settings/preferencesstore.h>
#include <standingallery.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace viewerhome_test {

class ViewerHome : public sarn::test::MainWindowTest
{
protected:
    ViewerHome()
    {
        // A gallery of its own for each test (one may add hostile records), loaded afresh.
        sarn::test::accountStandIn->clearScripts();
        sarn::test::accountStandIn->seedGallery(sarn::test::sourcePath(u"resources/samples"_s),
                                                150);
        gallery().reload();
    }
    ~ViewerHome() override { sarn::test::accountStandIn->clearScripts(); }

    QQuickItem *item(const QString &name)
    {
        return sarn::test::findItem(m_window->contentItem(), name);
    }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        ASSERT_TRUE(waitUntil([&] { return target->isVisible() && target->isEnabled(); }, 10000))
            << name.toStdString() << " never became usable";
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    SarnGalleryStore &gallery() const { return *m_content->home()->gallery(); }
    // The card items that exist now.
    QList<QQuickItem *> cards()
    {
        QList<QQuickItem *> found;
        QQuickItem *grid = item(u"galleryGrid"_s);
        if (!grid)
            return found;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *parent) {
            for (QQuickItem *child : parent->childItems()) {
                if (child->objectName().startsWith(u"galleryCard-"_s))
                    found.append(child);
                else
                    walk(child);
            }
        };
        walk(grid);
        return found;
    }
    void showGallery()
    {
        click(u"homeNavGallery"_s);
        ASSERT_TRUE(waitUntil([&] { return item(u"galleryCard-standin-1"_s) != nullptr; }, 30000))
            << "the first page never showed";
    }
    void scrollDown(QQuickItem *over, int angle = -360)
    {
        const QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
        QWheelEvent event(at, at, {}, {0, angle}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(m_window, &event);
    }
    // The cards whose video layer exists, and those of them shown (their first picture drawn).
    std::pair<int, int> videoCards()
    {
        int layers = 0;
        int shown = 0;
        for (QQuickItem *card : cards()) {
            if (sarn::test::findItem(card, u"galleryCardVideo"_s)) {
                ++layers;
                shown += card->property("isVideoReady").toBool();
            }
        }
        return {layers, shown};
    }
    void save(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-home-"_s + name + u".png"_s);
    }
};

TEST_F(ViewerHome, showsTheGalleryPagesInMoreOnScrollAndFiltersByATag)
{
    showGallery();
    EXPECT_EQ(gallery().itemCount(), 60);
    // Only the cards near the viewport exist, and none makes the library's item menu (each cost
    // the scroll a few milliseconds to make).
    EXPECT_GT(cards().size(), 3);
    EXPECT_LT(cards().size(), 40);
    for (QQuickItem *card : cards())
        EXPECT_FALSE(sarn::test::findItem(card, u"galleryItemMenuButton"_s))
            << card->objectName().toStdString();
    ASSERT_TRUE(waitUntil([&] { return gallery().allToolsCountText() == u"150"_s; }, 30000))
        << gallery().allToolsCountText().toStdString();
    // The covers arrive, decoded at the cards' size.
    const auto readyCovers = [&] {
        int ready = 0;
        for (QQuickItem *card : cards()) {
            QQuickItem *cover = sarn::test::findItem(card, u"galleryCoverImage"_s);
            ready += cover && cover->property("status").toInt() == 1; // Image.Ready
        }
        return ready;
    };
    ASSERT_TRUE(waitUntil([&] { return readyCovers() >= 3; }, 30000))
        << "covers shown: " << readyCovers();
    for (QQuickItem *card : cards())
        sarn::test::waitUntilAtRest(sarn::test::findItem(card, u"galleryCoverImage"_s), 5000);
    save(u"gallery"_s);
    // A card's cover is rounded at its corners: its corner pixel is the panel's, beside it.
    {
        QQuickItem *shown = nullptr;
        for (QQuickItem *card : cards()) {
            QQuickItem *cover = sarn::test::findItem(card, u"galleryCoverImage"_s);
            if (cover && cover->property("status").toInt() == 1 && card->isVisible()) {
                shown = card;
                break;
            }
        }
        ASSERT_TRUE(shown);
        const QImage shot = m_window->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        const auto pixelAt = [&](QPointF local) {
            return QColor(shot.pixel((shown->mapToScene(local) * ratio).toPoint()));
        };
        const QColor corner = pixelAt({1, 1});
        const QColor panelBeside = pixelAt({-6, shown->height() / 2});
        const QColor inside = pixelAt({shown->width() / 2, shown->height() / 2});
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        EXPECT_LE(distance(corner, panelBeside), 12)
            << corner.name().toStdString() << " at the corner, " << panelBeside.name().toStdString()
            << " beside the card";
        EXPECT_GT(distance(inside, panelBeside), 12) << "the cover itself shows inside";
    }

    // Settled, the six most visible of the many video cards in view play, and no more; each
    // fades in over its cover once its first picture was drawn.
    QQuickItem *panel = item(u"homeGalleryPanel"_s);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return videoCards().second == 6; }, 60000))
        << "video layers " << videoCards().first << ", shown " << videoCards().second;
    EXPECT_EQ(videoCards().first, 6);
    for (QQuickItem *card : cards()) {
        if (QQuickItem *video = sarn::test::findItem(card, u"galleryCardVideo"_s)) {
            EXPECT_TRUE(sarn::test::waitUntilAtRest(video, 5000))
                << card->objectName().toStdString();
            EXPECT_EQ(video->property("status").toInt(), 2) // Playing
                << card->objectName().toStdString();
        }
    }
    save(u"gallery-videos"_s);

    // A video card left out plays its own video while hovered, beside the six, and stops when
    // the pointer leaves.
    QQuickItem *left = nullptr;
    const QRectF viewport = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    for (QQuickItem *card : cards()) {
        const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        if (!left && viewport.contains(frame) &&
            !card->property("coverVideoURL").toString().isEmpty() &&
            !sarn::test::findItem(card, u"galleryCardVideo"_s))
            left = card;
    }
    ASSERT_TRUE(left) << "every video card in view plays";
    const QPoint over = left->mapToScene(QPointF(left->width() / 2, left->height() / 2)).toPoint();
    QTest::mouseMove(m_window, over);
    ASSERT_TRUE(waitUntil([&] { return left->property("isVideoReady").toBool(); }, 30000))
        << "the hovered card's video never showed";
    EXPECT_EQ(videoCards(), std::pair(7, 7));
    QTest::mouseMove(m_window, item(u"homeNavGallery"_s)->mapToScene({10, 10}).toPoint());
    EXPECT_TRUE(waitUntil([&] { return videoCards().first == 6; }, 10000));

    QQuickItem *grid = item(u"galleryGrid"_s);
    ASSERT_TRUE(grid);
    // The wheel scrolls the grid; the end of the list, reached as a fling would, pages in more.
    // While card frames move, no video plays.
    bool playedWhileScrolling = false;
    QObject watch;
    const auto watching = QObject::connect(m_window, &QQuickWindow::afterAnimating, &watch, [&] {
        if (panel->property("isGalleryScrolling").toBool() && videoCards().first > 0)
            playedWhileScrolling = true;
    });
    // Three notches at once and then one more: the content lands where the four add up (100
    // points each), however the glide between went.
    scrollDown(grid);
    ASSERT_TRUE(waitUntil([&] { return grid->property("contentY").toDouble() > 0; }, 10000));
    scrollDown(grid, -120);
    EXPECT_TRUE(waitUntil([&] { return grid->property("contentY").toDouble() == 400; }, 10000))
        << "the wheel left the grid at " << grid->property("contentY").toDouble();
    grid->setProperty("contentY", grid->property("contentHeight").toDouble() - grid->height());
    waitUntil([&] { return gallery().itemCount() >= 120; }, 30000);
    EXPECT_EQ(gallery().itemCount(), 120)
        << "scrolling to the end did not page in more; at " << grid->property("contentY").toDouble()
        << " of " << grid->property("contentHeight").toDouble();
    EXPECT_LT(cards().size(), gallery().itemCount() / 2);
    EXPECT_FALSE(item(u"galleryCard-standin-1"_s)) << "a card far above the viewport still exists";
    EXPECT_FALSE(playedWhileScrolling);
    QObject::disconnect(watching);

    click(u"homeTag-motion"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            return gallery().selectedTagSlug() == u"motion"_s && !gallery().isLoadingInitial() &&
                   gallery().itemCount() == 37;
        },
        30000));
    for (const SarnGalleryItem &listed : gallery().items())
        EXPECT_EQ(listed.tags.at(0).slug, u"motion"_s);
    ASSERT_TRUE(waitUntil([&] { return !cards().isEmpty(); }, 10000));
    const QString firstID = gallery().items().at(0).id;
    EXPECT_TRUE(item(u"galleryCard-"_s + firstID));
    QQuickItem *highlight = item(u"homeSidebarHighlight"_s);
    QQuickItem *tagRow = item(u"homeTag-motion"_s);
    ASSERT_TRUE(highlight && tagRow);
    ASSERT_TRUE(waitUntil(
        [&] {
            return qAbs(highlight->mapToScene({0, 0}).y() - tagRow->mapToScene({0, 0}).y()) < 1;
        },
        10000))
        << "the highlight did not travel to the tag's row";
    save(u"tag"_s);
}

TEST_F(ViewerHome, closesTheCreatorMenuWithEscapeOrAClickThatReachesNothingElse)
{
    using Page = HomeNavigationModel::Page;
    HomeNavigationModel &navigation = *m_content->home()->navigation();
    click(u"homeCreatorPill"_s);
    ASSERT_TRUE(waitUntil([&] { return navigation.isCreatorMenuPresented(); }, 10000));
    QQuickItem *menu = item(u"homeCreatorMenu"_s);
    ASSERT_TRUE(waitUntil([&] { return menu->opacity() == 1; }, 10000));
    // A link this build has no address for is offered disabled.
    EXPECT_FALSE(item(u"creatorLink-instagram"_s)->property("enabled").toBool());
    save(u"creator-menu"_s);
    // Escape closes it.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !navigation.isCreatorMenuPresented(); }, 10000));
    click(u"homeCreatorPill"_s);
    ASSERT_TRUE(waitUntil([&] { return navigation.isCreatorMenuPresented(); }, 10000));
    // A click on a sidebar row only closes the menu.
    click(u"homeNavGallery"_s);
    ASSERT_TRUE(waitUntil([&] { return !navigation.isCreatorMenuPresented(); }, 10000));
    EXPECT_EQ(navigation.page(), Page::OpenCreate);
    click(u"homeNavGallery"_s);
    ASSERT_TRUE(waitUntil([&] { return navigation.page() == Page::AllTools; }, 10000));
}

TEST_F(ViewerHome, readsDropToOpenOnlyWhileALocalDocumentIsDragged)
{
    // The word mark, the methods' icons and the gallery row's icon are the shipped pictures; the
    // drawn stand-ins stay hidden.
    ASSERT_TRUE(item(u"homeLogoPicture"_s));
    EXPECT_TRUE(item(u"homeLogoPicture"_s)->property("isLoaded").toBool());
    EXPECT_FALSE(item(u"homeLogoFallback"_s)->isVisible());
    ASSERT_TRUE(item(u"homeNavGalleryIconPicture"_s));
    EXPECT_TRUE(item(u"homeNavGalleryIconPicture"_s)->isVisible());
    ASSERT_TRUE(item(u"createToolIconPicture"_s));
    EXPECT_TRUE(item(u"createToolIconPicture"_s)->property("isLoaded").toBool());

    QQuickItem *label = item(u"homeOpenButtonLabel"_s);
    ASSERT_TRUE(label);
    const auto text = [&] { return label->property("text").toString(); };
    EXPECT_EQ(text(), u"Open .sarn"_s);
    SarnWindowFileDropReceiver &drops = *m_content->dropReceiver();
    const QUrl sample =
        QUrl::fromLocalFile(sarn::test::sourcePath(u"resources/samples/shader-flow.sarn"_s));
    struct Case
    {
        QUrl url;
        bool targets;
    };
    for (const Case &c : {Case{sample, true}, Case{QUrl(u"https://example.com/tool.sarn"_s), false},
                          Case{QUrl(u"smb://server/share/tool.sarn"_s), false},
                          Case{QUrl::fromLocalFile(u"/tmp/picture.png"_s), false}}) {
        SCOPED_TRACE(c.url.toString().toStdString());
        drops.evaluateDrag({c.url});
        ASSERT_TRUE(waitUntil(
            [&] { return text() == (c.targets ? u"Drop to open"_s : u"Open .sarn"_s); }, 10000));
        drops.dragExited();
        ASSERT_TRUE(waitUntil([&] { return text() == u"Open .sarn"_s; }, 10000));
    }
    // A drop takes the local document and passes over the web address before it (opening it
    // then waits for a sign-in, with a service configured as here).
    EXPECT_FALSE(drops.performDrop({QUrl(u"https://example.com/tool.sarn"_s)}));
    EXPECT_TRUE(drops.performDrop({QUrl(u"https://example.com/tool.sarn"_s), sample}));
}

TEST_F(ViewerHome, theCreatePanelsBackdropMovesSeesThePointerLetsABlobBeDraggedAndTakesTheTheme)
{
    auto *texture = qobject_cast<HomeTextureBackground *>(item(u"homeTextureBackground"_s));
    ASSERT_TRUE(texture);
    // The run fixes the rung (the test's environment), so pictures keep coming.
    ASSERT_EQ(texture->qualityName(), u"half"_s);
    EXPECT_FALSE(texture->flags().testFlag(QQuickItem::ItemAcceptsDrops));
    EXPECT_EQ(texture->acceptedMouseButtons(), Qt::NoButton);
    // Nothing shows before its first picture, which then fades in.
    ASSERT_TRUE(waitUntil([&] { return texture->opacity() == 1; }, 30000))
        << "the backdrop never faded in (" << texture->qualityName().toStdString() << ")";
    EXPECT_TRUE(texture->hasFirstFrame());
    const QPointF before = texture->blobCentre(0);
    const int shown = texture->framesShown();
    ASSERT_TRUE(waitUntil(
        [&] { return texture->framesShown() > shown + 1 && texture->blobCentre(0) != before; },
        30000))
        << "the backdrop never moved";
    save(u"backdrop-moving"_s);

    // A button on the panel keeps its click, and the blobs saw the press over it too.
    QQuickItem *pill = item(u"homeCreatorPill"_s);
    ASSERT_TRUE(pill);
    // Where click() presses: the centre, in whole pixels of the window.
    const QPointF pillCentre = texture->mapFromScene(
        QPointF(pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint()));
    click(u"homeCreatorPill"_s);
    ASSERT_TRUE(waitUntil([&] { return m_content->home()->navigation()->isCreatorMenuPresented(); },
                          10000));
    EXPECT_EQ(texture->seenPointer(), pillCentre);
    click(u"homeCreatorPill"_s);
    ASSERT_TRUE(waitUntil(
        [&] { return !m_content->home()->navigation()->isCreatorMenuPresented(); }, 10000));

    // A plain move is seen too (at most one every sixtieth of a second, so it is made again until
    // one passes).
    const QPoint hover = texture->mapToScene(QPointF(texture->width() / 2, 40)).toPoint();
    ASSERT_TRUE(waitUntil(
        [&] {
            QTest::mouseMove(m_window, hover);
            return texture->seenPointer() == texture->mapFromScene(QPointF(hover));
        },
        10000));

    // A press on an empty part of the panel grabs the nearest blob within reach; it follows the
    // drag and is let go on release. The blobs start at random places and within seconds only
    // drift, so a fixed point can stay out of every blob's reach for minutes: the press goes to
    // the point nearest a blob in one of two empty parts of the panel (the band above the
    // creators' cards, the strip right of them), placed so the drag down and to the left stays
    // where a held blob can go.
    const QRectF aboveTheCards(360, 110, texture->width() - 470, 55);
    const QRectF rightOfTheCards(texture->width() - 215, 110, 105, texture->height() - 420);
    QPointF grabAt;
    const auto nearestWithinReach = [&] {
        for (int i = 0; i < 14; ++i) {
            const QPointF centre = texture->blobCentre(i);
            for (const QRectF &part : {aboveTheCards, rightOfTheCards}) {
                const QPointF nearest(std::clamp(centre.x(), part.left(), part.right()),
                                      std::clamp(centre.y(), part.top(), part.bottom()));
                if (QLineF(centre, nearest).length() < 240) {
                    grabAt = nearest;
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(nearestWithinReach, 60000)) << "no blob came near the press";
    const QPoint press = texture->mapToScene(grabAt).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, press);
    ASSERT_TRUE(waitUntil([&] { return texture->grabbedBlob() >= 0; }, 10000));
    const int held = texture->grabbedBlob();
    QPoint to = press;
    for (int step = 0; step < 10; ++step) {
        to += QPoint(-25, 20);
        QTest::mouseMove(m_window, to);
    }
    const QPointF target = texture->mapFromScene(to);
    ASSERT_TRUE(
        waitUntil([&] { return QLineF(texture->blobCentre(held), target).length() < 2; }, 10000))
        << "the held blob never followed the drag";
    const int shownWhileHeld = texture->framesShown();
    ASSERT_TRUE(waitUntil([&] { return texture->framesShown() > shownWhileHeld + 1; }, 30000));
    EXPECT_EQ(texture->grabbedBlob(), held);
    save(u"backdrop-dragged"_s);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
    EXPECT_EQ(texture->grabbedBlob(), -1);

    // The theme recolours the next picture.
    SarnAppAppearance::shared();
    const QString appearanceBefore = SarnPreferencesStore::shared().appearanceModeRawValue();
    const QPoint empty =
        texture->mapToScene(QPointF(texture->width() - 40, texture->height() / 2)).toPoint();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SarnPreferencesStore::shared().setAppearanceModeRawValue(dark ? u"dark"_s : u"light"_s);
        ASSERT_TRUE(waitUntil([&] { return texture->isDark() == dark; }, 10000));
        const int shownBefore = texture->framesShown();
        ASSERT_TRUE(waitUntil([&] { return texture->framesShown() > shownBefore + 1; }, 30000));
        const QImage shot = m_window->grabWindow();
        const QColor seen = shot.pixelColor(empty * shot.devicePixelRatio());
        // Between the palette's background and line colours (the panel beneath is darker in the
        // dark theme than both).
        const HomeTexturePalette palette = HomeTexturePalette::forTheme(dark);
        EXPECT_GE(seen.red(), qRed(palette.background)) << seen.name().toStdString();
        EXPECT_LE(seen.red(), qRed(palette.line)) << seen.name().toStdString();
        if (dark)
            save(u"backdrop-dark"_s);
    }
    SarnPreferencesStore::shared().setAppearanceModeRawValue(appearanceBefore);

    // Another page stops its frames; coming back starts them again.
    EXPECT_TRUE(texture->isAnimating());
    click(u"homeNavGallery"_s);
    ASSERT_TRUE(waitUntil([&] { return !texture->isAnimating(); }, 10000));
    click(u"homeNavCreate"_s);
    ASSERT_TRUE(waitUntil([&] { return texture->isAnimating(); }, 10000));
}

TEST_F(ViewerHome, opensAGalleryItemIntoTheEditor)
{
    showGallery();
    click(u"galleryCard-standin-2"_s);
    ASSERT_TRUE(waitUntil([&] { return m_content->isDocumentRendered(); }, 60000))
        << "the gallery item never rendered in the editor";
    const auto document = m_content->state().session().document();
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->isGallery());
    // Hidden, or already let go of.
    const QQuickItem *home = item(u"homeView"_s);
    EXPECT_FALSE(home && home->isVisible());
}

TEST_F(ViewerHome, saysWhyTheGalleryIsEmptyOrUnavailable)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString title;
        QString message;
    };
    const QList<Case> cases{
        {401, R"({"error":"bad key"})", u"Gallery unavailable"_s,
         u"The desktop gallery key was rejected."_s},
        {404, "<html><body>gone</body></html>", u"Gallery unavailable"_s,
         u"The gallery returned status 404."_s},
        {500, R"({"error":"The gallery is resting."})", u"Gallery unavailable"_s,
         u"The gallery is resting."_s},
        {200, "{not json", u"Gallery unavailable"_s,
         u"The gallery returned an unexpected response."_s},
        {200, R"({"version":1,"generatedAt":"g","items":[]})", u"No Sarns yet"_s,
         u"Nothing is published in this category."_s},
    };
    click(u"homeNavGallery"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        sarn::test::accountStandIn->clearScripts();
        sarn::test::accountStandIn->script(u"GET"_s, u"/api/desktop/gallery(/tags)?"_s,
                                           SarnStandInReply::json(c.status, c.body), -1);
        gallery().reload();
        ASSERT_TRUE(waitUntil(
            [&] {
                QQuickItem *message = item(u"galleryStateMessage"_s);
                return message && message->isVisible() &&
                       message->property("text").toString() == c.message;
            },
            30000));
        EXPECT_EQ(item(u"galleryStateTitle"_s)->property("text").toString(), c.title);
        if (c.status == 404)
            save(u"error"_s);
    }
    // Retry loads again: with the service well, the grid comes back.
    sarn::test::accountStandIn->clearScripts();
    click(u"galleryRetryButton"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"galleryCard-standin-1"_s) != nullptr; }, 30000));
}

// A PNG whose header declares 16000 × 16000 pixels of one colour, compressed to a few hundred
// kilobytes: a decoder that believed it would hold a gigabyte.
QByteArray hugePNG()
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) -> QByteArray {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = type + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
            crc.data());
        return QByteArray(out + body + crc);
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(16000, header.data());
    qToBigEndian<quint32>(16000, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 0; // grey
    // One row (a filter byte and 16000 zero pixels), repeated, deflated as it goes.
    const QByteArray row(16001, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray deflated;
    char buffer[65536];
    for (int y = 0; y < 16000; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y == 15999 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            deflated.append(buffer, int(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated) +
           chunk("IEND", {});
}

TEST_F(ViewerHome, showsAHostileRecordSafely)
{
    SarnStandInGallery &seeded = *sarn::test::accountStandIn->gallery();
    const QByteArray huge = hugePNG();
    ASSERT_LT(huge.size(), 4 * 1024 * 1024)
        << "the cover must pass the size cap to reach the decoder";
    seeded.setFile(u"huge.png"_s, huge, "image/png");
    const QString html =
        u"<b>Bold</b><img src=\"x\" onerror=\"alert(1)\"><a href=\"https://x\">link</a>"_s;
    const auto hostile = [&](const QString &id, const QString &cover, const QString &title) {
        return QJsonObject{
            {u"id"_s, id},
            {u"slug"_s, id},
            {u"publicSlug"_s, u""_s},
            {u"title"_s, title},
            {u"authorName"_s, u"<i>Mallory</i>"_s},
            {u"coverImageUrl"_s, cover},
            {u"coverVideoUrl"_s, u"file:///dev/zero"_s},
            {u"aspectRatio"_s, 1.0},
            {u"sarnUrl"_s, u"file:///etc/passwd"_s},
            {u"sortOrder"_s, 0},
            {u"tags"_s, QJsonArray{QJsonObject{{u"slug"_s, u"x"_s}, {u"label"_s, u"<script>"_s}}}},
            {u"createdAt"_s, u"2025-03-02T00:00:00Z"_s},
            {u"updatedAt"_s, u"2025-03-02T00:00:00Z"_s}};
    };
    seeded.prependItem(hostile(u"hostile-huge"_s, u"gallery/files/huge.png"_s, u"Huge"_s));
    seeded.prependItem(hostile(u"hostile-file"_s, u"file:///etc/passwd"_s, html));
    // A tag whose label is markup naming a picture on this computer.
    sarn::test::LoopbackTrap trap;
    ASSERT_TRUE(trap.isListening());
    const QString tagLabel =
        u"<b>Tag</b><img src=\"http://127.0.0.1:%1/tag.png\">"_s.arg(trap.tcpPort());
    const QJsonObject tags{
        {u"version"_s, 1},
        {u"generatedAt"_s, u"2025-03-01T09:30:00Z"_s},
        {u"tags"_s, QJsonArray{QJsonObject{
                        {u"slug"_s, u"hostile"_s}, {u"label"_s, tagLabel}, {u"count"_s, 1}}}}};
    sarn::test::accountStandIn->script(
        u"GET"_s, u"/api/desktop/gallery/tags"_s,
        SarnStandInReply::json(200, QJsonDocument(tags).toJson(QJsonDocument::Compact)), -1);
    gallery().reload();
    QStringList coverResults;
    QObject::connect(&SarnGalleryCoverLoader::shared(), &SarnGalleryCoverLoader::finished, m_window,
                     [&](const QString &request, const QString &key) {
                         if (request.contains(u"huge.png"_s))
                             coverResults.append(key);
                     });
    showGallery();
    ASSERT_TRUE(waitUntil([&] { return item(u"galleryCard-hostile-file"_s) != nullptr; }, 30000));

    // The file: cover is no cover: nothing is fetched and the card shows its placeholder.
    QQuickItem *fileCard = item(u"galleryCard-hostile-file"_s);
    EXPECT_TRUE(fileCard->property("coverURL").toString().isEmpty());
    QQuickItem *fileCover = sarn::test::findItem(fileCard, u"galleryCoverImage"_s);
    ASSERT_TRUE(fileCover);
    EXPECT_TRUE(fileCover->property("source").toUrl().isEmpty());

    // HTML in the title is shown as the characters it is made of.
    const QPointF centre = fileCard->mapToScene({fileCard->width() / 2, fileCard->height() / 2});
    QTest::mouseMove(m_window, centre.toPoint());
    QQuickItem *title = sarn::test::findItem(fileCard, u"galleryCardTitle"_s);
    ASSERT_TRUE(title);
    ASSERT_TRUE(waitUntil([&] { return title->isVisible(); }, 10000)) << "no hover caption";
    EXPECT_EQ(title->property("text").toString(), html);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    // Its file: video is no video either: hovered, the card plays none.
    EXPECT_TRUE(fileCard->property("coverVideoURL").toString().isEmpty());
    EXPECT_FALSE(sarn::test::findItem(fileCard, u"galleryCardVideo"_s));
    save(u"hostile"_s);

    // The tag's tool tip shows its label as the characters it is made of.
    QQuickItem *tagRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (tagRow = item(u"homeTag-hostile"_s)) != nullptr; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return tagRow->isVisible(); }, 10000));
    QTest::mouseMove(m_window, tagRow->mapToScene({20, tagRow->height() / 2}).toPoint());
    QQuickItem *tip = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The tool tip's text: the label's characters in a popup, not the row's own title.
            const std::function<QQuickItem *(QQuickItem *, bool)> walk =
                [&](QQuickItem *under, bool inPopup) -> QQuickItem * {
                for (QQuickItem *child : under->childItems()) {
                    const bool popup = inPopup || QByteArray(child->metaObject()->className()) ==
                                                      "QQuickPopupItem";
                    if (popup && child->isVisible() &&
                        child->property("text").toString() == tagLabel &&
                        child->property("textFormat").isValid())
                        return child;
                    if (QQuickItem *found = walk(child, popup))
                        return found;
                }
                return nullptr;
            };
            tip = walk(m_window->contentItem(), false);
            return tip != nullptr;
        },
        10000))
        << "the tag's tool tip never showed";
    EXPECT_EQ(tip->property("textFormat").toInt(), int(Qt::PlainText));
    save(u"hostile-tag"_s);
    QTest::mouseMove(m_window, centre.toPoint());
    EXPECT_TRUE(trap.heard().isEmpty()) << trap.heard().join(u", "_s).toStdString();

    // The 16000² cover is refused by the decoding rule (its bytes would hold a gigabyte): the
    // card keeps its placeholder and nothing of it is cached.
    ASSERT_TRUE(waitUntil([&] { return !coverResults.isEmpty(); }, 60000));
    for (const QString &key : coverResults)
        EXPECT_TRUE(key.isEmpty());
    QQuickItem *hugeCard = item(u"galleryCard-hostile-huge"_s);
    ASSERT_TRUE(hugeCard);
    EXPECT_TRUE(sarn::test::findItem(hugeCard, u"galleryCoverImage"_s)
                    ->property("source")
                    .toUrl()
                    .isEmpty());
    EXPECT_LE(SarnGalleryImageCache::covers().totalCost(),
              SarnGalleryImageCache::covers().costLimit());

    // Tab reaches the cards after the sidebar's buttons, and Return opens one as a click does.
    const auto notice = [&] { return m_content->errorNotice()->property("message").toString(); };
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QQuickItem *focused = nullptr;
    for (int presses = 0; presses < 40; ++presses) {
        QTest::keyClick(m_window, Qt::Key_Tab);
        focused = m_window->activeFocusItem();
        if (focused && focused->objectName().startsWith(u"galleryCard-"_s))
            break;
    }
    ASSERT_TRUE(focused) << "Tab reached nothing";
    ASSERT_EQ(focused->objectName(), u"galleryCard-hostile-file"_s);
    EXPECT_TRUE(sarn::test::findItem(focused, u"galleryCardFocusRing"_s)->isVisible());
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return notice().contains(u"missing its Sarn file"_s); }, 10000))
        << "Return did not open the card";
    QMetaObject::invokeMethod(m_content->errorNotice(), "clearErrorNotice");
    ASSERT_TRUE(waitUntil([&] { return notice().isEmpty(); }, 10000));

    // Opening it does not read the local file it names.
    click(u"galleryCard-hostile-file"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_content->errorNotice()->property("message").toString().contains(
                u"missing its Sarn file"_s);
        },
        10000));
    EXPECT_FALSE(m_content->hasDocument());
}

} // namespace viewerhome_test
