// The home screen's gallery in the real window, against the service stand-in started as a program
// of its own on 127.0.0.1 with a seeded gallery of 240 items (pages of 60), run by hand under an
// X server (xvfb-run build/bench/homewindow_bench [rounds [covers|scroll]]):
// - the home shown on the gallery until the first page's covers in the viewport are drawn: from
//   the window's making (its QML, the gallery's first fetch on its appearance) to the first
//   frame swapped with every visible card's cover decoded into it, and on to the frame where
//   their fade-in has ended; beside the floor, a bare QNetworkAccessManager fetching the same
//   page and the same covers, decoded by QImage::fromData and painted scaled into their cells by
//   a plain QRasterWindow of the window's size;
// - the gallery scrolled by the mouse wheel (a notch every 16 ms, one per frame at most) until its
// 200th card has
//   passed, paging in on the way: the intervals between the window's swapped frames while the
//   content moves, p50 and p95; beside its floor, the same window and cards scrolled the same
//   way with flat colour where each card's cover and placeholder were, each in a process of its
//   own; then, in the gallery's process, a plain QML GridView of 200 Images of the cards' column
//   width and mean height, the same decoded covers, in a window of the same size and the same
//   scene graph, scrolled by the same wheel. Frames are timed where they are swapped, so
//   QSG_RENDER_LOOP=threaded measures the other loop.
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/quickitems.h"
#include "support/standinaccount.h"
#include "support/standinprocess.h"
#include "support/verdict.h"
#include "support/windowplugins.h"

#include <app/contentview.h>
#include <home/gallery/gallerygridmodel.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/galleryimageprovider.h>
#include <home/gallery/gallerystore.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <settings/preferencesstore.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::waitFor;

namespace {

constexpr int scrolledCards = 200;
constexpr int wheelIntervalMs = 16;
const QSize windowSize(1280, 820);
const QByteArray desktopKey = "bench";

// What the app's run saw, for its floor to do the same work.
struct FirstCovers
{
    double shownMs = 0;   // the window exposed
    double coversMs = 0;  // the frame with every visible cover in it
    double opaqueMs = 0;  // the frame where their fade-in has ended
    QStringList itemIDs;  // the visible cards' items, top to bottom
    QList<QRectF> frames; // their cells, in the grid's viewport
};

struct Scroll
{
    std::vector<double> frameMs;
    double seconds = 0;
};

QList<QQuickItem *> cards(QQuickItem *grid)
{
    QList<QQuickItem *> found;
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

// The cards that meet the grid's viewport.
QList<QQuickItem *> visibleCards(QQuickItem *grid)
{
    QList<QQuickItem *> shown;
    const QRectF viewport(0, 0, grid->width(), grid->height());
    for (QQuickItem *card : cards(grid)) {
        const QRectF inGrid =
            card->mapRectToItem(grid, QRectF(0, 0, card->width(), card->height()));
        if (card->isVisible() && inGrid.intersects(viewport))
            shown.append(card);
    }
    return shown;
}

// 0: a visible cover not decoded yet; 1: all in; 2: all in and opaque.
int coversState(QQuickItem *grid)
{
    const QList<QQuickItem *> shown = visibleCards(grid);
    if (shown.isEmpty())
        return 0;
    int state = 2;
    for (QQuickItem *card : shown) {
        QQuickItem *cover = sarn::test::findItem(card, u"galleryCoverImage"_s);
        if (!cover || cover->property("status").toInt() != 1) // Image.Ready
            return 0;
        if (cover->opacity() < 1)
            state = 1;
    }
    return state;
}

void clearCovers()
{
    SarnGalleryImageCache::covers().clear();
    SarnGalleryImageCache::blurPlaceholders().clear();
}

// A window of the application's, its home on the gallery.
struct HomeWindow
{
    HomeWindow()
        : content(SarnPreferencesStore::shared(), std::nullopt)
    {
        content.home()->selectPage(int(HomeNavigationModel::Page::AllTools));
    }
    void show() { window = sarn::bench::showMainWindow(engine, content); }
    QQuickItem *grid() const
    {
        QQuickItem *found = sarn::test::findItem(window->contentItem(), u"galleryGrid"_s);
        if (!found)
            qFatal("the home has no gallery grid");
        return found;
    }

    ContentView content;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

FirstCovers measureFirstCovers()
{
    clearCovers();
    FirstCovers run;
    QElapsedTimer clock;
    clock.start();
    HomeWindow home;
    home.show();
    run.shownMs = double(clock.nsecsElapsed()) / 1e6;
    // Looked at as each frame is synchronised (the GUI thread waiting, on whichever thread draws):
    // a frame synchronised with every cover in draws them.
    struct Seen
    {
        int stateAtFrame = 0;
        std::atomic<double> coversMs = 0;
        std::atomic<double> opaqueMs = 0;
    };
    auto seen = std::make_shared<Seen>();
    auto since = std::make_shared<QElapsedTimer>(clock);
    QQuickWindow *window = home.window;
    const auto looked = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [seen, window] {
            QQuickItem *grid = sarn::test::findItem(window->contentItem(), u"galleryGrid"_s);
            seen->stateAtFrame = grid && grid->isVisible() ? coversState(grid) : 0;
        },
        Qt::DirectConnection);
    const auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [seen, since] {
            const double now = double(since->nsecsElapsed()) / 1e6;
            if (seen->stateAtFrame >= 1 && seen->coversMs == 0)
                seen->coversMs = now;
            if (seen->stateAtFrame == 2 && seen->opaqueMs == 0)
                seen->opaqueMs = now;
        },
        Qt::DirectConnection);
    if (!waitFor([&] { return seen->opaqueMs > 0; }, 60000)) {
        QQuickItem *grid = home.grid();
        QStringList described;
        for (QQuickItem *card : visibleCards(grid)) {
            QQuickItem *cover = sarn::test::findItem(card, u"galleryCoverImage"_s);
            described.append(card->objectName() + u' ' +
                             (cover ? cover->property("status").toString() + u' ' +
                                          cover->property("source").toString()
                                    : u"no cover"_s));
        }
        qFatal("the first page's covers never showed: grid %s, %d items, cards %d, %s",
               grid->isVisible() ? "shown" : "hidden",
               int(home.content.home()->gallery()->itemCount()), int(cards(grid).size()),
               qPrintable(described.join(u"; "_s)));
    }
    QObject::disconnect(looked);
    QObject::disconnect(swapped);
    run.coversMs = seen->coversMs;
    run.opaqueMs = seen->opaqueMs;
    QQuickItem *grid = home.grid();
    QList<QQuickItem *> shown = visibleCards(grid);
    std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("frame").toRectF().y() < b->property("frame").toRectF().y() ||
               (a->property("frame").toRectF().y() == b->property("frame").toRectF().y() &&
                a->property("frame").toRectF().x() < b->property("frame").toRectF().x());
    });
    const QList<SarnGalleryItem> items = home.content.home()->gallery()->items();
    for (QQuickItem *card : shown) {
        const QString id = card->objectName().mid(QStringLiteral("galleryCard-").size());
        for (const SarnGalleryItem &item : items) {
            if (item.id == id) {
                run.itemIDs.append(id);
                run.frames.append(card->mapRectToItem(grid, {0, 0, card->width(), card->height()}));
            }
        }
    }
    return run;
}

// The floor's window: the decoded covers painted scaled into their cells.
class FloorWindow : public QRasterWindow
{
public:
    QList<QImage> images;
    QList<QRectF> frames;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (qsizetype i = 0; i < images.size(); ++i)
            painter.drawImage(frames.at(i), images.at(i));
        painted = !images.isEmpty();
    }
};

double measureFirstCoversFloor(const QUrl &service, const FirstCovers &app)
{
    QElapsedTimer clock;
    clock.start();
    QNetworkAccessManager network;
    FloorWindow window;
    window.resize(windowSize);
    window.show();
    QUrl page = service.resolved(QUrl(u"api/desktop/gallery?limit=60"_s));
    QNetworkRequest request(page);
    request.setRawHeader("x-sarn-desktop-key", desktopKey);
    QNetworkReply *listing = network.get(request);
    QList<QUrl> covers;
    if (!waitFor([&] { return listing->isFinished(); }))
        qFatal("the floor's page never came");
    const QJsonArray items =
        QJsonDocument::fromJson(listing->readAll()).object().value(u"items"_s).toArray();
    listing->deleteLater();
    // The covers of the items the window showed, into their cells.
    for (const QString &id : app.itemIDs) {
        for (const QJsonValue &item : items) {
            if (item.toObject().value(u"id"_s).toString() == id)
                covers.append(
                    service.resolved(QUrl(item.toObject().value(u"coverImageUrl"_s).toString())));
        }
    }
    if (covers.size() != app.itemIDs.size())
        qFatal("the floor's page lists %d of the window's %d items", int(covers.size()),
               int(app.itemIDs.size()));
    window.images.resize(covers.size());
    window.frames = app.frames;
    int decoded = 0;
    for (qsizetype i = 0; i < covers.size(); ++i) {
        QNetworkReply *reply = network.get(QNetworkRequest(covers.at(i)));
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, i] {
            window.images[i] = QImage::fromData(reply->readAll());
            ++decoded;
            reply->deleteLater();
        });
    }
    if (!waitFor([&] { return decoded == covers.size(); }))
        qFatal("the floor's covers never came");
    window.update();
    if (!waitFor([&] { return window.painted; }))
        qFatal("the floor never painted");
    return double(clock.nsecsElapsed()) / 1e6;
}

// One notch of a mouse wheel, stamped with the time as the window system stamps it (a flickable
// takes its speed from the stamps).
void wheelDown(QQuickWindow *window, QQuickItem *over, const QElapsedTimer &clock)
{
    const QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    QWheelEvent event(at, at, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    event.setTimestamp(quint64(clock.elapsed()) + 1);
    QCoreApplication::sendEvent(window, &event);
}

// What the frames swapped while the content moved were, shared with the thread that draws (the
// GUI thread under the basic render loop, the window's own under the threaded one).
struct SwapLog
{
    std::mutex mutex;
    bool done = false;
    std::vector<double> frameMs;
    double lastSwap = -1;
    double syncedY = 0; // the content's place as the frame being drawn took it
    double lastY = 0;
    std::atomic<int> swaps = 0;
};

// Wheels the flickable down every 16 ms until passed() says so; the intervals between frames
// swapped while its content moved.
Scroll wheelThrough(QQuickWindow *window, QQuickItem *flickable,
                    const std::function<bool()> &passed)
{
    Scroll scroll;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto log = std::make_shared<SwapLog>();
    log->lastY = flickable->property("contentY").toDouble();
    // Read while the GUI thread waits for the frame's sync, so either loop sees the frame's own
    // place.
    const auto synced = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [log, flickable] {
            const std::lock_guard lock(log->mutex);
            if (!log->done)
                log->syncedY = flickable->property("contentY").toDouble();
        },
        Qt::DirectConnection);
    const auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [log, clock] {
            const std::lock_guard lock(log->mutex);
            if (log->done)
                return;
            const double now = double(clock->nsecsElapsed()) / 1e6;
            if (log->lastSwap >= 0 && log->syncedY != log->lastY)
                log->frameMs.push_back(now - log->lastSwap);
            log->lastSwap = now;
            log->lastY = log->syncedY;
            ++log->swaps;
        },
        Qt::DirectConnection);
    QTimer wheel;
    wheel.setTimerType(Qt::PreciseTimer);
    // A notch restarts the flick from where the content is: one per frame drawn at most, or a
    // window slower than the wheel would never move.
    int swapsAtNotch = -1;
    QObject::connect(&wheel, &QTimer::timeout, [&] {
        const int swaps = log->swaps;
        if (swaps == swapsAtNotch)
            return;
        swapsAtNotch = swaps;
        wheelDown(window, flickable, *clock);
    });
    wheel.start(wheelIntervalMs);
    if (!waitFor(passed, 300000))
        qFatal("the scroll never passed its last card: at %.0f after %.1f s",
               flickable->property("contentY").toDouble(), double(clock->elapsed()) / 1e3);
    wheel.stop();
    QObject::disconnect(synced);
    QObject::disconnect(swapped);
    const std::lock_guard lock(log->mutex);
    log->done = true;
    scroll.frameMs = log->frameMs;
    scroll.seconds = double(clock->nsecsElapsed()) / 1e9;
    return scroll;
}

struct GridShape
{
    double columnWidth = 0;
    double meanHeight = 0;
    QRectF viewport; // the grid's, in the window
};

// The floor's cards: each made with flat colour where its cover and placeholder were, asking
// for no cover, before the frame that first draws it.
class FlatCovers
{
public:
    explicit FlatCovers(QQuickWindow *window)
        : m_connection(QObject::connect(window, &QQuickWindow::afterAnimating, window,
                                        [window] { flattenAll(window); }))
    {
        flattenAll(window);
    }
    ~FlatCovers() { QObject::disconnect(m_connection); }
    FlatCovers(const FlatCovers &) = delete;
    FlatCovers &operator=(const FlatCovers &) = delete;

    static bool allFlat(QQuickItem *grid)
    {
        const QList<QQuickItem *> shown = visibleCards(grid);
        return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](QQuickItem *card) {
            return card->property(flatMark).toBool();
        });
    }

private:
    static constexpr const char *flatMark = "benchFlat";

    static void flattenAll(QQuickWindow *window)
    {
        QQuickItem *grid = sarn::test::findItem(window->contentItem(), u"galleryGrid"_s);
        if (!grid)
            return;
        for (QQuickItem *card : cards(grid)) {
            if (!card->property(flatMark).toBool())
                flatten(card);
        }
    }
    static void flatten(QQuickItem *card)
    {
        QQuickItem *cover = sarn::test::findItem(card, u"galleryCoverImage"_s);
        QQuickItem *placeholder = sarn::test::findItem(card, u"galleryCoverPlaceholder"_s);
        auto *source = card->findChild<HomeGalleryCoverSource *>();
        if (!cover || !placeholder || !source)
            qFatal("a card has no cover to replace");
        source->setAddress(QString());
        cover->setVisible(false);
        placeholder->setVisible(false);
        // A colour of the card's own, as covers differ.
        const size_t hash = qHash(card->property("itemID").toString());
        cover->parentItem()->setProperty("color", QColor::fromHsv(int(hash % 360), 90, 150));
        card->setProperty(flatMark, true);
    }

    QMetaObject::Connection m_connection;
};

Scroll measureScroll(HomeWindow &home, GridShape &shape, bool flat)
{
    clearCovers();
    home.show();
    std::unique_ptr<FlatCovers> flatCovers;
    if (flat)
        flatCovers = std::make_unique<FlatCovers>(home.window);
    QQuickItem *grid = nullptr;
    if (!waitFor([&] {
            grid = sarn::test::findItem(home.window->contentItem(), u"galleryGrid"_s);
            return grid && grid->isVisible() &&
                   (flat ? FlatCovers::allFlat(grid) : coversState(grid) == 2);
        }))
        qFatal("the first page's cards never showed");
    auto *model = grid->findChild<HomeGalleryGridModel *>(u"galleryGridModel"_s);
    if (!model)
        qFatal("the grid has no model");
    SarnGalleryStore &store = *home.content.home()->gallery();
    const Scroll scroll = wheelThrough(home.window, grid, [&] {
        if (model->cellCount() < scrolledCards)
            return false;
        const QRectF last = model->layout().cells.at(scrolledCards - 1).frame;
        return model->viewportY() >= last.bottom();
    });
    if (store.itemCount() < scrolledCards)
        qFatal("the gallery holds %d items", int(store.itemCount()));
    double heights = 0;
    for (int i = 0; i < scrolledCards; ++i)
        heights += model->layout().cells.at(i).frame.height();
    shape.columnWidth = model->layout().cells.at(0).frame.width();
    shape.meanHeight = heights / scrolledCards;
    shape.viewport = grid->mapRectToScene({0, 0, grid->width(), grid->height()});
    return scroll;
}

// The floor's covers, decoded once before its run.
class FloorCovers : public QQuickImageProvider
{
public:
    explicit FloorCovers(QList<QImage> images)
        : QQuickImageProvider(QQuickImageProvider::Image)
        , m_images(std::move(images))
    {}
    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        const QImage &image = m_images.at(id.toInt() % m_images.size());
        if (size)
            *size = image.size();
        return image;
    }

private:
    const QList<QImage> m_images;
};

QList<QImage> decodedCovers(const QUrl &service, int pixelSize)
{
    QNetworkAccessManager network;
    QNetworkRequest request(service.resolved(QUrl(u"api/desktop/gallery?limit=60"_s)));
    request.setRawHeader("x-sarn-desktop-key", desktopKey);
    QNetworkReply *listing = network.get(request);
    if (!waitFor([&] { return listing->isFinished(); }))
        qFatal("the floor's page never came");
    QList<QImage> images;
    for (const QJsonValue &item :
         QJsonDocument::fromJson(listing->readAll()).object().value(u"items"_s).toArray()) {
        QNetworkReply *reply = network.get(QNetworkRequest(
            service.resolved(QUrl(item.toObject().value(u"coverImageUrl"_s).toString()))));
        if (!waitFor([&] { return reply->isFinished(); }))
            qFatal("a floor cover never came");
        images.append(
            QImage::fromData(reply->readAll())
                .scaled(pixelSize, pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        reply->deleteLater();
    }
    listing->deleteLater();
    return images;
}

Scroll measureScrollFloor(const QUrl &service, const GridShape &shape)
{
    QQmlApplicationEngine engine;
    const int bucket = std::max(320, int(std::ceil(2 * shape.meanHeight / 80.0)) * 80);
    engine.addImageProvider(u"floorcovers"_s, new FloorCovers(decodedCovers(service, bucket)));
    engine.rootContext()->setContextProperty(u"floorCellWidth"_s, shape.columnWidth);
    engine.rootContext()->setContextProperty(u"floorCellHeight"_s, shape.meanHeight);
    engine.rootContext()->setContextProperty(u"floorViewport"_s, shape.viewport);
    engine.rootContext()->setContextProperty(u"floorCards"_s, scrolledCards);
    engine.loadData(R"(
import QtQuick
Window {
    width: 1280; height: 820; visible: true; color: "black"
    GridView {
        objectName: "floorGrid"
        x: floorViewport.x; y: floorViewport.y
        width: floorViewport.width; height: floorViewport.height
        cellWidth: floorCellWidth; cellHeight: floorCellHeight
        model: floorCards
        delegate: Image {
            required property int index
            width: floorCellWidth - 8; height: floorCellHeight - 8
            source: "image://floorcovers/" + index
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }
})");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window || !QTest::qWaitForWindowExposed(window))
        qFatal("the floor's window never showed");
    QQuickItem *grid = sarn::test::findItem(window->contentItem(), u"floorGrid"_s);
    const int columns = std::max(1, int(grid->width() / shape.columnWidth));
    const double lastBottom = std::ceil(double(scrolledCards) / columns) * shape.meanHeight;
    return wheelThrough(window, grid, [&] {
        return grid->property("contentY").toDouble() + grid->height() >= lastBottom ||
               grid->property("atYEnd").toBool();
    });
}

void printScroll(const char *name, const Scroll &scroll)
{
    std::printf("%-40s p50 %6.1f ms  p95 %6.1f ms  max %6.1f ms  (%zu frames in %.1f s)\n", name,
                percentile(scroll.frameMs, 0.5), percentile(scroll.frameMs, 0.95),
                percentile(scroll.frameMs, 1), scroll.frameMs.size(), scroll.seconds);
}

} // namespace

int main(int argc, char *argv[])
{
    // Each figure as it is measured, whatever stops the run after it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sarn::bench::WindowBenchApplication application(argc, argv, u"homewindow-bench"_s);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // "covers" or "scroll" runs only that part.
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool scrollsOnly = only.startsWith("scroll");
    sarn::bench::StandInProcess standIn({u"--seeded"_s,
                                         QStringLiteral(SARN_SOURCE_DIR "/resources/samples"),
                                         u"--items"_s, u"240"_s});
    const sarn::bench::StandInAccount account(standIn.url(), QString::fromLatin1(desktopKey));
    std::printf("the stand-in listens at %s; load %s", qPrintable(standIn.url().toString()),
                qPrintable(sarn::bench::loadAverage()));
    std::printf("scene graph: %s, render loop: %s\n", qPrintable(QQuickWindow::sceneGraphBackend()),
                qEnvironmentVariableIsSet("QSG_RENDER_LOOP")
                    ? qgetenv("QSG_RENDER_LOOP").constData()
                    : "Qt's default");

    std::printf("\nthe home on the gallery to the first page's covers on screen\n");
    sarn::bench::Verdicts verdicts;
    double slowestCovers = 0;
    double slowestFloor = 0;
    for (int round = 0; round < rounds && !scrollsOnly; ++round) {
        const FirstCovers app = measureFirstCovers();
        const double floor = measureFirstCoversFloor(standIn.url(), app);
        std::printf("round %d: window shown %.1f ms, %d covers in %.1f ms, opaque %.1f ms; "
                    "floor %.1f ms; %.2fx\n",
                    round + 1, app.shownMs, int(app.itemIDs.size()), app.coversMs, app.opaqueMs,
                    floor, app.coversMs / floor);
        slowestCovers = std::max(slowestCovers, app.coversMs);
        slowestFloor = std::max(slowestFloor, floor);
    }
    std::printf("goal: 1000 ms\n");
    if (!scrollsOnly)
        verdicts.atMost(u"the home to the first page's covers on screen <= 1000 ms"_s,
                        slowestCovers, 1000,
                        u"%1 ms at most in %2 rounds"_s.arg(slowestCovers, 0, 'f', 1).arg(rounds),
                        u"the floor's %1 ms at most"_s.arg(slowestFloor, 0, 'f', 1));

    if (only == "scroll-gallery" || only == "scroll-flat") {
        // One round in this process, its first window: a second window of a process moved at
        // every other tick of the animation clock in most rounds while the first was still
        // there (hidden or not).
        GridShape shape;
        HomeWindow home;
        const bool flat = only == "scroll-flat";
        const Scroll scroll = measureScroll(home, shape, flat);
        std::printf("cells %.0f wide, %.0f high on average\n", shape.columnWidth, shape.meanHeight);
        printScroll(flat ? "  floor: the same cards in flat colour" : "  the gallery", scroll);
        if (!flat) {
            // Hidden meanwhile, so the floor's is the one window shown.
            home.window->hide();
            printScroll("  a plain GridView of Images (a second window)",
                        measureScrollFloor(standIn.url(), shape));
        }
        return 0;
    }
    std::printf("\n%d cards scrolled by the wheel, frame intervals while moving, each in a "
                "process of its own\n",
                scrolledCards);
    double worstScroll = 0;
    double worstFlat = 0;
    for (int round = 0; round < rounds && only != "covers"; ++round) {
        std::printf("round %d\n", round + 1);
        double p95[2] = {0, 0};
        for (const char *part : {"scroll-gallery", "scroll-flat"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {u"1"_s, QString::fromLatin1(part)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0)
                qFatal("the %s round stopped", part);
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                if (!line.startsWith("  ") && !line.startsWith("cells"))
                    continue;
                std::printf("  %s\n", line.constData());
                const qsizetype at = line.indexOf("p95");
                if (at > 0 && !line.contains("GridView"))
                    p95[qstrcmp(part, "scroll-flat") == 0] =
                        line.mid(at + 3).trimmed().split(' ').value(0).toDouble();
            }
        }
        std::printf("  the gallery's p95 %.2fx the flat floor's\n", p95[0] / p95[1]);
        worstScroll = std::max(worstScroll, p95[0]);
        worstFlat = std::max(worstFlat, p95[1]);
    }
    std::printf("goal: p95 33 ms; load now %s", qPrintable(sarn::bench::loadAverage()));
    if (only != "covers")
        verdicts.atMost(u"cards scrolled by the wheel, frame p95 <= 33 ms"_s, worstScroll, 33,
                        u"p95 %1 ms at most in %2 rounds"_s.arg(worstScroll, 0, 'f', 1).arg(rounds),
                        u"the same cards in flat colour p95 %1 ms"_s.arg(worstFlat, 0, 'f', 1));
    return verdicts.finish();
}
