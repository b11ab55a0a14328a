// Decompression bombs among the gallery's covers, in the real window (1280 × 820, on the gallery
// page), against the service stand-in in this process on 127.0.0.1, run by hand under an X server
// (xvfb-run build/bench/hostilecovers_bench [rounds]):
// - the idle window: the gallery shown with the seeded covers, every cover in view decoded and
//   nothing coming; its resident memory is what the figures rise above;
// - twelve items put first whose covers are lossless WebPs of a few dozen bytes, each of 8192 ×
//   8192 pixels (256 MiB decoded), and then twelve of 4096 × 4096 (the most a service picture may
//   declare, 64 MiB decoded): the gallery loaded again until every one of their covers has been
//   fetched, refused or decoded, preloads and cards alike; the figure is how far the process's
//   peak resident memory rose above the idle window's memory;
// - floor: the same twelve covers decoded the plainest way on the GUI thread, one after another,
//   by QImageReader at the card's size with no allocation limit, its peak rise over the memory
//   before it.
// Goal: peak memory with twelve bomb covers under 300 MB above the idle window.
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/processfigures.h"
#include "support/quickitems.h"
#include "support/standinaccount.h"
#include "support/windowplugins.h"

#include <app/contentview.h>
#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/gallerystore.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <settings/preferencesstore.h>
#include <standin.h>
#include <standingallery.h>
#include <standinhostilepictures.h>

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::resetPeak;
using sarn::bench::statusKiB;
using sarn::bench::waitFor;

namespace {

constexpr int bombs = 12;

double mib(qint64 kib)
{
    return double(kib) / 1024;
}

// Named anew each round: a cover decoded before would come from the cache.
QString bombName(int side, int round, int index)
{
    return u"bomb-"_s + QString::number(side) + u'-' + QString::number(round) + u'-' +
           QString::number(index) + u".webp"_s;
}

// The seeded gallery with the twelve bomb items of that side put first (none for side 0).
void seed(SarnServiceStandIn &standIn, int side, int round = 0)
{
    standIn.seedGallery(QStringLiteral(SARN_SOURCE_DIR "/resources/samples"), 60);
    for (int index = 0; side > 0 && index < bombs; ++index) {
        const QString name = bombName(side, round, index);
        standIn.gallery()->setFile(name, sarn::standin::webpBomb(side, side, quint8(index * 20)),
                                   "image/webp");
        standIn.gallery()->prependItem(
            QJsonObject{{u"id"_s, name},
                        {u"slug"_s, name},
                        {u"publicSlug"_s, u"bench"_s},
                        {u"title"_s, name},
                        {u"authorName"_s, u"Bench"_s},
                        {u"sarnUrl"_s, u"gallery/files/none.sarn"_s},
                        {u"coverImageUrl"_s, QString(u"gallery/files/"_s + name)},
                        {u"aspectRatio"_s, 1.0},
                        {u"sortOrder"_s, 0},
                        {u"tags"_s, QJsonArray()},
                        {u"createdAt"_s, u"2025-03-01T09:30:00Z"_s},
                        {u"updatedAt"_s, u"2025-03-01T09:30:00Z"_s}});
    }
}

// The gallery loaded again until the covers of every bomb item have ended, each at least once
// as a preload and once for its card, and nothing more is coming.
void loadUntilTheCoversEnd(SarnGalleryStore &gallery, int side)
{
    QSet<QString> ended;
    QObject receiver;
    QObject::connect(&SarnGalleryCoverLoader::shared(), &SarnGalleryCoverLoader::finished,
                     &receiver, [&](const QString &request, const QString &) {
                         if (request.contains(u"/bomb-"_s + QString::number(side) + u'-'))
                             ended.insert(request.section(u'#', 0, 0) +
                                          (request.endsWith(u"#preloaded"_s) ? u"p"_s : u"c"_s));
                     });
    gallery.reload();
    // Eight of the first page are preloaded; every card in view asks for its own.
    if (!waitFor([&] { return ended.size() >= 8 + 6; }, 120000))
        qFatal("the bomb covers never ended: %lld", qlonglong(ended.size()));
    if (!waitFor([&] { return SarnGalleryCoverLoader::shared().pendingCount() == 0; }, 120000))
        qFatal("the covers never came to an end");
    sarn::bench::runFor(1000);
}

// The gallery loaded again with the seeded covers until nothing more is coming.
void settle(SarnGalleryStore &gallery)
{
    gallery.reload();
    if (!waitFor(
            [&] {
                return gallery.itemCount() > 0 && !gallery.isLoadingInitial() &&
                       SarnGalleryCoverLoader::shared().pendingCount() == 0;
            },
            120000))
        qFatal("the seeded gallery never settled");
    sarn::bench::runFor(1500);
}

// The twelve covers' bytes decoded one after another the plainest way, at the card's size.
double plainestPeakRiseMiB(int side)
{
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    for (int index = 0; index < bombs; ++index) {
        QByteArray bytes = sarn::standin::webpBomb(side, side, quint8(index * 20));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(0);
        reader.setScaledSize(QSize(640, 640));
        const QImage image = reader.read();
        if (image.isNull())
            std::printf("  (the plain reader refused a cover of %d: %s)\n", side,
                        qPrintable(reader.errorString()));
    }
    return mib(statusKiB("VmHWM:") - before);
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sarn::bench::WindowBenchApplication application(argc, argv, u"hostilecovers-bench"_s);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    SarnServiceStandIn standIn;
    if (!standIn.start())
        qFatal("the stand-in could not listen on 127.0.0.1");
    seed(standIn, 0);
    const sarn::bench::StandInAccount account(standIn.baseURL(), u"bench"_s);
    std::printf("the stand-in listens at %s; load %s", qPrintable(standIn.baseURL().toString()),
                qPrintable(sarn::bench::loadAverage()));
    {
        ContentView content(SarnPreferencesStore::shared(), std::nullopt);
        content.home()->selectPage(int(HomeNavigationModel::Page::AllTools));
        QQmlApplicationEngine engine;
        QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
        SarnGalleryStore &gallery = *content.home()->gallery();
        if (!waitFor([&] {
                return sarn::test::findItem(window->contentItem(), u"galleryCard-standin-1"_s);
            }))
            qFatal("the gallery never showed");
        for (int round = 0; round < rounds; ++round) {
            std::printf("round %d\n", round + 1);
            for (const int side : {8192, 4096}) {
                seed(standIn, 0);
                settle(gallery);
                const qint64 idle = statusKiB("VmRSS:");
                resetPeak();
                seed(standIn, side, round);
                loadUntilTheCoversEnd(gallery, side);
                const double rise = mib(statusKiB("VmHWM:") - idle);
                const double floor = plainestPeakRiseMiB(side);
                std::printf("  twelve covers of %5d x %-5d  peak %+7.1f MiB above the idle window "
                            "(%.1f MiB)   floor: decoded plainly one by one, peak %+7.1f MiB\n",
                            side, side, rise, mib(idle), floor);
            }
        }
    }
    std::printf("goal: peak memory with twelve bomb covers under 300 MB (286 MiB) above the idle "
                "window; load now %s",
                qPrintable(sarn::bench::loadAverage()));
    return 0;
}
