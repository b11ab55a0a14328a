// The cloud library's timing against the stand-in's library and jobs on 127.0.0.1, both on one
// manual clock moved in 100 ms steps (each step waits until the store's loop and pollers wait
// again), so the figures are the store's own intervals, not this machine's load: the pause of
// the sync loop while idle and while a job runs, the interval of a running job's polls, how long
// after the stand-in finished a job its card gave way to the new item, and the requests in the
// first second after a ten-minute sleep (a resume). Beside each, its floor: the interval the
// plainest timer of that period gives, and one request per loop and poller after a wake.
// The last line says whether the goals were met (support/verdict.h).
//
//     QT_QPA_PLATFORM=offscreen build/bench/library_bench
#include "support/verdict.h"

#include <home/gallery/mysarnsstore.h>
#include <home/gallery/sessiontokensource.h>
#include <service/serviceclock.h>
#include <standin.h>
#include <standinauth.h>
#include <standinwebapi.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class StandInTokens : public SarnSessionTokenSource
{
public:
    explicit StandInTokens(SarnServiceStandIn &standIn)
        : m_standIn(standIn)
    {}
    bool hasSession() const override { return true; }
    void sessionToken(bool fresh, QObject *context,
                      std::function<void(const std::optional<QString> &)> done) override
    {
        if (fresh || m_kept.isEmpty())
            m_kept = m_standIn.auth().issueTokenFor(u"user_ada"_s);
        const QString token = m_kept;
        QMetaObject::invokeMethod(
            context, [done, token] { done(token); }, Qt::QueuedConnection);
    }

private:
    SarnServiceStandIn &m_standIn;
    QString m_kept;
};

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Intervals
{
    double meanMs = 0;
    double maxMs = 0;
    int count = 0;
};

Intervals intervalsOf(const QList<qint64> &times)
{
    Intervals figure;
    for (qsizetype index = 1; index < times.size(); ++index) {
        const double gap = double(times.at(index) - times.at(index - 1));
        figure.meanMs += gap;
        figure.maxMs = std::max(figure.maxMs, gap);
        ++figure.count;
    }
    if (figure.count > 0)
        figure.meanMs /= figure.count;
    return figure;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    SarnManualServiceClock clock;
    SarnServiceStandIn standIn(&clock);
    if (!standIn.start()) {
        std::fprintf(stderr, "library_bench: the stand-in could not listen on 127.0.0.1\n");
        return 1;
    }
    standIn.auth().setTokenLifetimeMs(24 * 3'600'000);
    standIn.webAPI().setJobDurationMs(60'000);
    QNetworkAccessManager network;
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = standIn.baseURL();
    endpoint.network = &network;
    endpoint.clock = &clock;
    StandInTokens tokens(standIn);
    SarnMySarnsStore::Services services;
    services.account = SarnDesktopAccountClient(endpoint);
    services.tokens = &tokens;
    services.clock = &clock;
    services.materializedFolder = folder.filePath(u"made"_s);
    SarnMySarnsStore library(services);

    QList<qint64> syncs;
    QList<qint64> polls;
    QObject::connect(&standIn, &SarnServiceStandIn::requestLogged,
                     [&](const SarnStandInRequest &request) {
                         if (request.path == u"/api/desktop/my-sarns/sync"_s)
                             syncs.append(clock.nowMs());
                         else if (request.method == u"GET"_s &&
                                  request.path.startsWith(u"/api/desktop/generation-jobs/"_s))
                             polls.append(clock.nowMs());
                     });
    const auto settled = [&] {
        const QStringList polled = library.polledJobIDs();
        return library.isSyncPausing() &&
               std::all_of(polled.begin(), polled.end(),
                           [&](const QString &id) { return library.isPollerWaiting(id); });
    };
    const auto run = [&](qint64 ms) {
        for (qint64 done = 0; done < ms; done += 100) {
            clock.advance(std::chrono::milliseconds(100));
            if (!waitFor(settled))
                return false;
        }
        return true;
    };

    library.loadIfNeeded();
    if (!waitFor([&] { return library.hasLoadedLibraryPage(); }) || !waitFor(settled)) {
        std::fprintf(stderr, "library_bench: the first page never came\n");
        return 1;
    }
    // Idle: ten minutes with no job.
    syncs.clear();
    if (!run(600'000))
        return 1;
    const Intervals idle = intervalsOf(syncs);

    // A job of a minute: the loop's pause and the polls while it runs, then its end.
    SarnDesktopGenerateValue value;
    value.prompt = u"a bench"_s;
    std::optional<SarnDesktopResult<SarnDesktopGenerationJobEnvelope>> created;
    QObject context;
    services.account->createGenerationJob(standIn.auth().issueTokenFor(u"user_ada"_s), value,
                                          &context, [&](const auto &r) { created = r; });
    if (!waitFor([&] { return created.has_value(); }) || !created->ok())
        return 1;
    const qint64 jobEnd = clock.nowMs() + 60'000;
    library.trackSubmittedJob(created->value().job);
    syncs.clear();
    polls.clear();
    qint64 cardGone = -1;
    for (qint64 done = 0; done < 90'000; done += 100) {
        if (!run(100))
            return 1;
        if (cardGone < 0 && library.jobCount() == 0)
            cardGone = clock.nowMs();
    }
    QList<qint64> activeSyncs;
    for (const qint64 at : syncs) {
        if (at <= jobEnd)
            activeSyncs.append(at);
    }
    const Intervals active = intervalsOf(activeSyncs);
    const Intervals polling = intervalsOf(polls);

    // A resume: a second job running, then ten minutes gone at once.
    created.reset();
    services.account->createGenerationJob(standIn.auth().issueTokenFor(u"user_ada"_s), value,
                                          &context, [&](const auto &r) { created = r; });
    if (!waitFor([&] { return created.has_value(); }) || !created->ok())
        return 1;
    standIn.webAPI().setJobDurationMs(3'600'000);
    library.trackSubmittedJob(created->value().job);
    if (!run(2000))
        return 1;
    const qsizetype before = syncs.size() + polls.size();
    clock.advance(std::chrono::minutes(10));
    if (!waitFor(settled) || !run(1000))
        return 1;
    const qsizetype afterWake = syncs.size() + polls.size() - before;

    std::printf("library_bench (simulated time on the stand-in's clock)\n");
    std::printf("  idle sync pause        mean %8.0f ms  max %8.0f ms  (%d pauses)  floor %6d ms\n",
                idle.meanMs, idle.maxMs, idle.count, 25'000);
    std::printf("  sync pause, job runs   mean %8.0f ms  max %8.0f ms  (%d pauses)  floor %6d ms\n",
                active.meanMs, active.maxMs, active.count, 4'000);
    std::printf("  poll interval          mean %8.0f ms  max %8.0f ms  (%d polls)   floor %6d ms\n",
                polling.meanMs, polling.maxMs, polling.count, 1'600);
    std::printf(
        "  finished job to item   %8.0f ms after the job ended                  floor %6d ms\n",
        cardGone < 0 ? -1.0 : double(cardGone - jobEnd), 1'600);
    std::printf(
        "  requests after a wake  %8lld in the first second (1 loop, 1 poller)     floor %6d\n",
        static_cast<long long>(afterWake), 2);
    sarn::bench::Verdicts verdicts;
    verdicts.add(u"a finished job's item listed within one poll, 1600 ms"_s,
                 cardGone < 0 ? u"never"_s : u"%1 ms"_s.arg(double(cardGone - jobEnd), 0, 'f', 0),
                 u"one poll interval 1600 ms"_s, cardGone >= 0 && cardGone - jobEnd <= 1600);
    verdicts.atMost(u"no burst of requests after a wake"_s, double(afterWake), 2,
                    u"%1 in the first second"_s.arg(afterWake), u"one a loop and a poller, 2"_s);
    return verdicts.finish();
}
