// The web API client under a reply far larger than any answer it takes: 3.9 GB, made as it is
// sent by a bare server on 127.0.0.1 in this process, on a thread of its own (so it sends as fast
// as the connection takes, however far the GUI thread falls behind), once announcing its length
// and once
// chunked, for a record (the account snapshot) and for the tool update, whose answer carries a
// whole tool. For each: the time until the call fails, the rise of the process's peak memory
// over its memory before (VmHWM after a reset through /proc/self/clear_refs) and how much of the
// body the server got to send. Beside it the floor: the same chunked reply read by a bare
// QNetworkReply that drops every byte as it comes. A call still going when the memory has risen
// by 3 GiB is stopped there, and the figure says so: a client that kept the whole reply would
// copy it again to read it, and parse it after, far past what a shared machine can spare.
// The last line says whether the goals were met (support/verdict.h).
//
//     build/bench/service_bench [gigabytes]
#include "support/processfigures.h"
#include "support/verdict.h"

#include <service/desktopaccountclient.h>
#include <service/desktopreplylimits.h>
#include <service/serviceclock.h>
#include <support/streamingreplyserver.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::statusKiB;

namespace {

constexpr qint64 stopRiseKiB = 3LL * 1024 * 1024;

struct Cost
{
    double ms = 0;
    double peakRiseMB = 0;
    bool stopped = false; // the memory rose past the stop before the work ended
    QString outcome;
};

// Runs one piece of work to its end, or until the memory has risen by the stop: stop() then
// ends it.
Cost measure(const std::function<void(std::function<void(QString)> finished)> &work,
             const std::function<void()> &stop)
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("the peak memory cannot be reset");
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    Cost cost;
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!done && statusKiB("VmRSS:") - before > stopRiseKiB) {
            cost.stopped = true;
            done = true;
            stop();
        }
    });
    watch.start(20);
    QElapsedTimer timer;
    timer.start();
    work([&](const QString &outcome) {
        cost.outcome = outcome;
        done = true;
    });
    QDeadlineTimer deadline(600000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    cost.ms = double(timer.nsecsElapsed()) / 1e6;
    cost.peakRiseMB = double(statusKiB("VmHWM:") - before) * 1024 / 1e6;
    if (!done)
        cost.outcome = u"no end within 600 s"_s;
    return cost;
}

// The bare server, made, asked and ended on a thread of its own.
class ServerThread
{
public:
    explicit ServerThread(const sarn::test::StreamingReplyServer::Reply &reply)
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        inThread([this, reply] {
            m_server = std::make_unique<sarn::test::StreamingReplyServer>();
            if (!m_server->listen())
                qFatal("the server could not listen on 127.0.0.1");
            m_server->setReply(reply);
            m_url = m_server->baseURL();
        });
    }
    ~ServerThread()
    {
        inThread([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    QUrl baseURL() const { return m_url; }
    qint64 bodyBytesSent()
    {
        qint64 sent = 0;
        inThread([this, &sent] { sent = m_server->bodyBytesSent(); });
        return sent;
    }

private:
    void inThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<sarn::test::StreamingReplyServer> m_server;
    QUrl m_url;
};

void print(const char *what, const Cost &cost, qint64 sent)
{
    std::printf("  %-44s %9.0f ms  peak rise %8.1f MB%s  body sent %8.1f MB  %s\n", what, cost.ms,
                cost.peakRiseMB, cost.stopped ? " (stopped at 3 GiB)" : "", double(sent) / 1e6,
                qPrintable(cost.outcome));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double gigabytes = argc > 1 ? QString::fromLatin1(argv[1]).toDouble() : 3.9;
    const qint64 size = qint64(gigabytes * 1e9);
    std::printf("a reply of %.1f GB from 127.0.0.1\n", double(size) / 1e9);
    sarn::bench::Verdicts verdicts;

    for (const bool announces : {true, false}) {
        for (const bool tool : {false, true}) {
            ServerThread server(
                {200, size, announces, tool ? "{\"html\":\"" : "{\"filler\":\"", "\"}"});
            QNetworkAccessManager network;
            SarnDesktopServiceEndpoint endpoint;
            endpoint.baseURL = server.baseURL();
            endpoint.network = &network;
            endpoint.clock = &SarnServiceClock::system();
            const SarnDesktopAccountClient client(endpoint);
            auto context = std::make_unique<QObject>();
            const auto report = [](const auto &result) {
                return result.ok() ? u"answered"_s
                                   : u"failed: "_s + result.error().errorDescription();
            };
            const Cost cost = measure(
                [&](std::function<void(QString)> finished) {
                    if (tool) {
                        client.updateSarn(
                            u"token"_s, {}, context.get(),
                            [finished, report](const auto &result) { finished(report(result)); });
                    } else {
                        client.fetchAccount(
                            u"token"_s, 8, std::nullopt, context.get(),
                            [finished, report](const auto &result) { finished(report(result)); });
                    }
                },
                [&] { context.reset(); });
            const QByteArray what = QByteArray(tool ? "tool update" : "account snapshot") +
                                    (announces ? ", length announced" : ", chunked");
            print(what.constData(), cost, server.bodyBytesSent());
            // Its kind's limit and what is in flight meanwhile (the socket's and the engine's
            // buffers, a few megabytes).
            const double limitMB = double(sarn::replyByteLimit(tool ? SarnReplyKind::ToolRecord
                                                                    : SarnReplyKind::Record)) /
                                   1e6;
            verdicts.add(
                QString::fromLatin1(what) +
                    u": refused, its memory within its kind's limit and 16 MB in flight"_s,
                u"%1 (peak +%2 MB)"_s.arg(cost.outcome.left(40)).arg(cost.peakRiseMB, 0, 'f', 1),
                u"the limit %1 MB"_s.arg(limitMB, 0, 'f', 1),
                !cost.stopped && cost.outcome.startsWith(u"failed"_s) &&
                    cost.peakRiseMB <= limitMB + 16);
        }
    }

    // The floor: the same reply read and dropped as it comes.
    ServerThread server({200, size, false, "{\"filler\":\"", "\"}"});
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    const Cost cost = measure(
        [&](std::function<void(QString)> finished) {
            reply = network.get(QNetworkRequest(server.baseURL()));
            reply->setReadBufferSize(1024 * 1024);
            QObject::connect(reply, &QNetworkReply::readyRead, reply,
                             [&reply] { (void)reply->skip(reply->bytesAvailable()); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [&reply, finished] {
                finished(reply->error() == QNetworkReply::NoError ? u"read to its end"_s
                                                                  : reply->errorString());
                reply->deleteLater();
            });
        },
        [&] {
            if (reply)
                reply->abort();
        });
    print("floor: bare reply, every byte dropped", cost, server.bodyBytesSent());
    return verdicts.finish();
}
