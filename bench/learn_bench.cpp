// The home's Learn page in the main window against the stand-in's articles on 127.0.0.1, run by
// hand under an X server (xvfb-run ./learn_bench [rounds]), each figure beside its floor:
// - the list's skeleton on screen after Learn is chosen (the first frame that shows it), and the
//   cards on screen after the stand-in answered the first page, beside the floor of the same
//   request made bare (QNetworkAccessManager, answer read whole);
// - six articles opened a second time: the requests they send (none) and each until its page is
//   on screen (the skeleton's 0.48 s by design), beside the floor of that minimum alone;
// - the article of 50 blocks scrolled a step each frame from top to bottom: the frames' p95,
//   beside the floor of a bare Flickable of 50 rectangles as tall as its blocks scrolled the same.
// The last line says which goals were met (support/verdict.h).
#include "support/eventloop.h"
#include "support/mainwindow.h"
#include "support/verdict.h"

#include <account/accountservices.h>
#include <account/authcredentialstore.h>
#include <app/contentview.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <home/learn/learnstore.h>
#include <service/serviceclock.h>
#include <settings/preferencesstore.h>
#include <standin.h>
#include <standinlearn.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)

using namespace Qt::Literals::StringLiterals;
using sarn::bench::percentile;
using sarn::bench::waitFor;

namespace {

// Searches depth first through childItems, the visual tree, so it also reaches items that are not
// QObject children of the root. The root itself can match, the first match wins when names repeat,
// and a null root gives null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A name not in the tree counts as not shown, so callers can poll before the item exists.
// isVisible also turns false when an ancestor is hidden.
bool isShown(QQuickWindow &window, const QString &name)
{
    QQuickItem *item = findItem(window.contentItem(), name);
    return item && item->isVisible();
}

// Milliseconds from now until a frame is drawn after the condition holds.
double untilDrawn(QQuickWindow &window, const std::function<bool()> &condition,
                  const QElapsedTimer &since)
{
    // Latches: once the condition has held it is not asked again, so a state that passes quickly
    // still counts.
    bool holds = false;
    double drawnAt = -1;
    // Only a swap that arrives after the condition was seen to hold sets the time, and later swaps
    // leave it alone. The window as context makes the lambda run in the window's thread, the one
    // that polls below, so both locals stay in one thread.
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (holds && drawnAt < 0)
            drawnAt = double(since.nsecsElapsed()) / 1e6;
    });
    if (!waitFor([&] {
            holds = holds || condition();
            return drawnAt >= 0;
        }))
        qFatal("never drawn");
    QObject::disconnect(connection);
    return drawnAt;
}

// The manager is new on each call, so every request pays for its own connection. The time runs
// until the wait notices that the body was read.
double bareRequestMs(const QUrl &url)
{
    QNetworkAccessManager network;
    QElapsedTimer timer;
    timer.start();
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    QNetworkReply *reply = network.get(request);
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        reply->readAll();
        done = true;
    });
    if (!waitFor([&] { return done; }))
        qFatal("the bare request never finished");
    reply->deleteLater();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Frame intervals while the flickable is moved by step each frame until its end.
std::vector<double> scrollFrames(QQuickWindow &window, QQuickItem &flickable, double step)
{
    // Example: content 5000 high in a view of 800 gives an end of 4200. Steps of 24 reach it on
    // the 175th swap, with 174 intervals recorded by then.
    std::vector<double> intervals;
    QElapsedTimer timer;
    timer.start();
    qint64 last = -1;
    flickable.setProperty("contentY", 0);
    // Read once, so the layout must have settled before the call. Content no taller than the view
    // gives an end of zero or less, and the wait below is then met at once.
    const double end = flickable.property("contentHeight").toDouble() - flickable.height();
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = timer.nsecsElapsed();
        // The first swap has no predecessor and only sets the starting point.
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
        const double next = flickable.property("contentY").toDouble() + step;
        // Clamping to the end lets the last, shorter step land exactly on the value the wait
        // compares with.
        flickable.setProperty("contentY", std::min(next, end));
        // Each swap asks for the next frame, which keeps the scroll going; the update after the
        // connection starts the chain.
        window.update();
    });
    window.update();
    if (!waitFor([&] { return flickable.property("contentY").toDouble() >= end; }, 120000))
        qFatal("the scroll never reached the end");
    QObject::disconnect(connection);
    return intervals;
}

void row(const char *name, const std::vector<double> &values)
{
    std::printf("%-58s p50 %7.1f ms  p95 %7.1f ms  max %7.1f ms\n", name, percentile(values, 0.5),
                percentile(values, 0.95), percentile(values, 1));
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"learn-bench"_s);
    // Without an argument there are 3 rounds; "5" gives 5, while "0" or text that is no number
    // gives 1, so every list of figures gets at least one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    SarnServiceStandIn standIn;
    if (!standIn.start())
        qFatal("the service stand-in could not listen on 127.0.0.1");
    SarnServiceSettings services;
    services.serviceURL = standIn.baseURL();
    services.authURL = standIn.baseURL();
    services.siteURL = standIn.baseURL().toString();
    // Installed before the first content view is built, and kept for all the rounds.
    SarnAccountServices::install(std::make_unique<SarnAccountServices>(
        services, std::make_unique<MemoryCredentialStore>(), SarnServiceClock::system()));

    // The lists fill at different rates: one value per round for skeleton, cards and bare, six for
    // reopen when six articles qualify, and one per frame interval for the two scrolls.
    std::vector<double> skeleton, cards, bare, reopen, scroll, scrollFloor;
    std::vector<int> reopenRequests;
    for (int round = 0; round < rounds; ++round) {
        // Declared before the engine, so it is destroyed after it and outlives the QML that uses
        // it.
        ContentView content(SarnPreferencesStore::shared(), std::nullopt);
        QQmlApplicationEngine engine;
        QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
        SarnLearnStore &learn = *content.home()->learn();

        // Sent before the connection below is made, because this request goes to the same path and
        // would otherwise start the clock meant for the window's own request.
        bare.push_back(
            bareRequestMs(standIn.baseURL().resolved(QUrl(u"api/desktop/learn?limit=12"_s))));
        QElapsedTimer sinceReply;
        const auto answered = QObject::connect(&standIn, &SarnServiceStandIn::requestLogged,
                                               &standIn, [&](const SarnStandInRequest &request) {
                                                   // The validity check lets only the first matching
                                                   // request start the clock; requests for later pages
                                                   // do not restart it.
                                                   if (request.path == u"/api/desktop/learn"_s &&
                                                       !sinceReply.isValid())
                                                       sinceReply.start();
                                               });
        QElapsedTimer sinceChosen;
        sinceChosen.start();
        content.home()->selectPage(int(HomeNavigationModel::Page::Learn));
        skeleton.push_back(untilDrawn(
            *window, [&] { return isShown(*window, u"learnListSkeleton"_s); }, sinceChosen));
        // The clock must be running before untilDrawn reads it, as an invalid QElapsedTimer has no
        // meaningful elapsed time.
        if (!waitFor([&] { return sinceReply.isValid(); }))
            qFatal("the first page was never asked for");
        // Both conditions are needed: items may already be in the store while the skeleton is
        // still on screen.
        cards.push_back(untilDrawn(
            *window,
            [&] { return learn.itemCount() > 0 && !isShown(*window, u"learnListSkeleton"_s); },
            sinceReply));
        QObject::disconnect(answered);
        // Waits for every page so that no list request falls between the two request counts taken
        // further down.
        if (!waitFor([&] { return learn.itemCount() == SarnStandInLearn::articleCount; }))
            qFatal("the pages never all came");

        // Six articles seen once, then again.
        QList<SarnLearnPostSummary> seen;
        for (const SarnLearnPostSummary &item : learn.items()) {
            // The failing slug is left out because the waits below end the run if an article does
            // not open.
            if (item.slug != SarnStandInLearn::failingSlug && seen.size() < 6)
                seen.append(item);
        }
        for (const SarnLearnPostSummary &item : seen) {
            learn.openPost(item);
            if (!waitFor([&] { return learn.hasSelectedPost(); }))
                qFatal("an article never opened");
            // Closed again so that the next wait on hasSelectedPost is for the next article and
            // not met by this one.
            learn.closeDetail();
        }
        const qsizetype before = standIn.requests().size();
        for (const SarnLearnPostSummary &item : seen) {
            QElapsedTimer timer;
            timer.start();
            learn.openPost(item);
            reopen.push_back(untilDrawn(
                *window,
                [&] { return learn.hasSelectedPost() && isShown(*window, u"learnDetailView"_s); },
                timer));
            learn.closeDetail();
        }
        // One total for all the round's repeated opens, not one per article; three rounds print
        // three numbers.
        reopenRequests.push_back(int(standIn.requests().size() - before));

        // The article of fifty blocks, scrolled.
        for (const SarnLearnPostSummary &item : learn.items()) {
            if (item.slug == u"long-read"_s)
                learn.openPost(item);
        }
        if (!waitFor(
                [&] { return learn.hasSelectedPost() && isShown(*window, u"learnDetailView"_s); }))
            qFatal("the long read never opened");
        // Leaves time for the layout to settle, since scrollFrames reads the content height only
        // once.
        sarn::bench::runFor(500);
        QQuickItem *scroller = findItem(window->contentItem(), u"learnDetailScroller"_s);
        if (!scroller)
            qFatal("no article scroller");
        const std::vector<double> frames = scrollFrames(*window, *scroller, 24);
        scroll.insert(scroll.end(), frames.begin(), frames.end());

        // The floor: a bare Flickable of as many rectangles, as tall, scrolled the same.
        QQmlComponent floorComponent(&engine);
        // The column comes to 6877: five rectangles of 340, forty-five of 90 and 49 gaps of 23.
        // The z of 100 puts it above the page, which stays in the window beneath.
        floorComponent.setData(
            "import QtQuick\nFlickable { anchors.fill: parent; z: 100; contentHeight: "
            "column.height;"
            " clip: true; Rectangle { anchors.fill: parent; color: 'white'; z: -1 }"
            " Column { id: column; width: parent.width; spacing: 23; Repeater { model: 50;"
            " Rectangle { width: 680; height: index % 10 == 5 ? 340 : 90; color: '#ddd';"
            " Text { text: 'Paragraph ' + index; font.pixelSize: 19 } } } } }",
            QUrl());
        auto *bareScroller = qobject_cast<QQuickItem *>(floorComponent.create());
        if (!bareScroller)
            qFatal("the floor's flickable could not be made");
        // Created without a parent, so it joins the scene only here. Its height must be set before
        // scrollFrames works out the end.
        bareScroller->setParentItem(window->contentItem());
        bareScroller->setSize(window->contentItem()->size());
        sarn::bench::runFor(300);
        const std::vector<double> floorFrames = scrollFrames(*window, *bareScroller, 24);
        scrollFloor.insert(scrollFloor.end(), floorFrames.begin(), floorFrames.end());
        // The caller owns what create() returns; deleting it here uncovers the page and comes
        // before the engine goes.
        delete bareScroller;
        learn.closeDetail();
        window->hide();
        sarn::bench::runFor(200);
    }

    std::printf("\nLearn in the main window, %d rounds (load %s)\n", rounds,
                qPrintable(sarn::bench::loadAverage()));
    row("the list's skeleton drawn after Learn is chosen", skeleton);
    row("the cards drawn after the first page was asked for", cards);
    row("floor: the same request made bare", bare);
    std::printf(
        "goal: the skeleton at once, the cards within 1000 ms of the reply (0.28 s minimum)\n");
    row("six articles seen before, each opened again until drawn", reopen);
    std::printf("requests they sent:");
    for (const int count : reopenRequests)
        std::printf(" %d", count);
    std::printf("  (goal: none; floor: the skeleton's minimum, 480 ms)\n");
    row("the article of 50 blocks scrolled, frame intervals", scroll);
    row("floor: a bare flickable of 50 rectangles, the same scroll", scrollFloor);
    std::printf("goal: frame p95 <= 33 ms\n");
    SarnAccountServices::install(nullptr);
    sarn::bench::Verdicts verdicts;
    // Judged on the slowest round, so a single slow one misses the goal.
    verdicts.atMost(u"Learn's cards drawn within 1000 ms of the reply"_s, percentile(cards, 1),
                    1000,
                    u"max %1 ms of %2 rounds"_s.arg(percentile(cards, 1), 0, 'f', 1).arg(rounds),
                    u"the same request made bare max %1 ms"_s.arg(percentile(bare, 1), 0, 'f', 1));
    // Summed over all rounds: the goal is met only if no repeated open in any round sent a
    // request.
    const int requests = std::accumulate(reopenRequests.begin(), reopenRequests.end(), 0);
    verdicts.add(u"articles seen before opened again with no request"_s,
                 u"%1 requests"_s.arg(requests), u"no floor"_s, requests == 0);
    // The percentile is taken over the frames of all rounds pooled together, not per round.
    verdicts.atMost(u"the article of 50 blocks scrolled, frame p95 <= 33 ms"_s,
                    percentile(scroll, 0.95), 33,
                    u"p95 %1 ms"_s.arg(percentile(scroll, 0.95), 0, 'f', 1),
                    u"a bare flickable p95 %1 ms"_s.arg(percentile(scrollFloor, 0.95), 0, 'f', 1));
    return verdicts.finish();
}
