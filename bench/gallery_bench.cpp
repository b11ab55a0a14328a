// The gallery's cover pipeline against the stand-in's seeded gallery on 127.0.0.1 in this
// process: the first page's covers fetched and decoded at the cards' sizes through the cover
// loader (decoding off the GUI thread), with the GUI thread's longest stall meanwhile (the
// longest gap between ticks of a 1 ms timer) and the cover cache's bytes against its limit.
// Beside it the floor: the same covers fetched by a bare QNetworkAccessManager and decoded with
// QImage::fromData and scaled on the GUI thread, the plainest way. Then the masonry of 10,000
// items beside a bare loop over the same heights. The last line says whether the goals were met
// (support/verdict.h).
//
//     build/bench/gallery_bench [rounds]
#include "support/verdict.h"

#include <home/gallery/gallerycoverloader.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/gallerymasonry.h>
#include <service/servicemedia.h>
#include <standin.h>
#include <standingallery.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Figure
{
    double ms = 0;
    double longestStallMs = 0;
};

// Runs the work until done() answers true, ticking the GUI thread every millisecond.
Figure measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    tick.start(1);
    start();
    while (!done() && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - lastTick);
    return {now / 1e6, longest / 1e6};
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    SarnServiceStandIn standIn;
    if (!standIn.start())
        return 1;
    standIn.seedGallery(QStringLiteral(SARN_SOURCE_DIR "/resources/samples"), 60);
    QList<QUrl> covers;
    for (const QJsonObject &item : standIn.gallery()->items())
        covers.append(standIn.baseURL().resolved(QUrl(item.value(u"coverImageUrl"_s).toString())));
    // The first page's cards at the sizes a 1280-point window gives them (235 wide, 132 to 380
    // high): buckets 480 … 760, a different one for each card of a cover, so that every card is
    // a decode of its own.
    const QList<int> buckets{480, 560, 640, 720, 760};

    // The covers come from the stand-in as the service's own origin, the way the loader reaches
    // a configured service.
    SarnServiceMedia::shared().setServiceBase(standIn.baseURL());
    QNetworkAccessManager network;
    double worstStall = 0;
    double worstFloorStall = 0;
    for (int round = 0; round < rounds; ++round) {
        SarnGalleryImageCache::covers().clear();
        SarnGalleryCoverLoader loader;
        // Cards of one cover and size share one fetch: each distinct pair is answered once.
        QSet<QString> asked;
        QSet<QString> answered;
        int kept = 0;
        QObject::connect(&loader, &SarnGalleryCoverLoader::finished, &loader,
                         [&](const QString &request, const QString &key) {
                             answered.insert(request);
                             kept += key.isEmpty() ? 0 : 1;
                         });
        const Figure pipeline = measure(
            [&] {
                for (int i = 0; i < covers.size(); ++i) {
                    const int side = buckets.at(i % buckets.size());
                    asked.insert(SarnGalleryCoverLoader::cacheKey(covers.at(i), side));
                    loader.load(covers.at(i), side);
                }
            },
            [&] { return answered.size() == asked.size(); });
        int finished = 0;

        int decoded = 0;
        const Figure floor = measure(
            [&] {
                for (int i = 0; i < covers.size(); ++i) {
                    QNetworkReply *reply = network.get(QNetworkRequest(covers.at(i)));
                    const int side = buckets.at(i % buckets.size());
                    QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, side] {
                        const QImage image = QImage::fromData(reply->readAll());
                        const QImage scaled =
                            image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                        decoded += scaled.isNull() ? 0 : 1;
                        ++finished;
                        reply->deleteLater();
                    });
                }
            },
            [&] { return decoded == covers.size(); });

        std::printf("round %d: %lld covers (%lld decodes, %d kept)  loader %.1f ms (GUI stall %.1f "
                    "ms)  floor %.1f ms "
                    "(GUI stall %.1f ms)  cache %lld of %lld bytes\n",
                    round + 1, static_cast<long long>(covers.size()),
                    static_cast<long long>(asked.size()), kept, pipeline.ms,
                    pipeline.longestStallMs, floor.ms, floor.longestStallMs,
                    static_cast<long long>(SarnGalleryImageCache::covers().totalCost()),
                    static_cast<long long>(SarnGalleryImageCache::covers().costLimit()));
        worstStall = std::max(worstStall, pipeline.longestStallMs);
        worstFloorStall = std::max(worstFloorStall, floor.longestStallMs);
    }

    // The cache under far more covers than it holds: never above its limit.
    SarnGalleryImageCache::covers().clear();
    qint64 highest = 0;
    const QImage big(1040, 1040, QImage::Format_ARGB32);
    for (int i = 0; i < 400; ++i) {
        SarnGalleryImageCache::covers().insert(QString::number(i), big);
        highest = std::max(highest, SarnGalleryImageCache::covers().totalCost());
    }
    std::printf("cache under 400 covers of 1040²: highest %lld of %lld bytes, %lld entries\n",
                static_cast<long long>(highest),
                static_cast<long long>(SarnGalleryImageCache::covers().costLimit()),
                static_cast<long long>(SarnGalleryImageCache::covers().count()));

    QList<SarnGalleryMasonryEntry> entries;
    for (int i = 0; i < 10'000; ++i)
        entries.append({QString::number(i), false, 0.62 + (i % 7) * 0.2, std::nullopt});
    QElapsedTimer layoutClock;
    layoutClock.start();
    const SarnGalleryMasonryLayout layout = sarn::gallery::layoutMasonry(entries, 940);
    const double layoutMs = layoutClock.nsecsElapsed() / 1e6;
    layoutClock.restart();
    double sum = 0;
    for (const SarnGalleryMasonryEntry &entry : entries)
        sum += std::max(132.0, 300.0 / entry.displayAspectRatio);
    const double bareMs = layoutClock.nsecsElapsed() / 1e6;
    std::printf(
        "masonry of 10000 items: %.2f ms (height %.0f)  floor, a bare loop: %.2f ms (%.0f)\n",
        layoutMs, layout.height, bareMs, sum);
    sarn::bench::Verdicts verdicts;
    verdicts.atMost(u"a first page's covers through the loader, GUI stall <= 50 ms"_s, worstStall,
                    50, u"%1 ms at most in %2 rounds"_s.arg(worstStall, 0, 'f', 1).arg(rounds),
                    u"decoded on the GUI thread %1 ms"_s.arg(worstFloorStall, 0, 'f', 1));
    verdicts.add(u"the cover cache never above its limit"_s, u"%1 bytes at most"_s.arg(highest),
                 u"its limit %1 bytes"_s.arg(SarnGalleryImageCache::covers().costLimit()),
                 highest <= SarnGalleryImageCache::covers().costLimit());
    return verdicts.finish();
}
