// The hosted services' timings, run by hand under an X server (xvfb-run build/bench/account_bench),
// against the service stand-in started as a program of its own on 127.0.0.1, so the uploads it
// keeps stay out of this process's memory:
// - a save of a document of the cloud library's size limit (30 MiB) from its file: the time to
//   the service's answer, how far this process's peak memory rose above its memory before, and
//   the longest stall of the GUI thread's event loop; beside the floor, the same file sent in one
//   bare streamed PUT with the socket option the service call sets (barePut);
// - signing in through the window's account sheet, by password and by e-mail code, from the
//   last step's submit until the window is signed in (the sheet closed, the account's record in, a
//   frame drawn); beside the floor, the same service calls made bare by the sign-in and web API
//   clients;
// - a library item's cover and preview video taken of a 1280 x 720 canvas, beside the floor of
//   the canvas picture alone (one picture; three seconds of pictures at 24 a second);
// - Save to My Sarns of a 30 MB document through the window: the whole flow, its upload stage
//   (from "Uploading..." to the service's answer) beside the same calls made bare one after the
//   other (support/barelibrarysave.h: the account, a ticket and a streamed PUT with the same
//   socket option for the document, the cover and the video the window made of that canvas,
//   the commit and the rename), the peak memory rise and the GUI thread's longest stall.
// - one PUT of a cover's and of a preview video's size through the service call the uploads use,
//   beside one bare QNetworkReply PUT of the same bytes.
// With the argument "window", only the last three. The last line says which goals were met
// (support/verdict.h), each over every round.
#include "support/barelibrarysave.h"
#include "support/eventloop.h"
#include "support/largedocument.h"
#include "support/mainwindow.h"
#include "support/processfigures.h"
#include "support/stallprobe.h"
#include "support/standinaccount.h"
#include "support/standinprocess.h"
#include "support/verdict.h"
#include "support/windowplugins.h"

#include <account/accountauthsheet.h>
#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/authcredentialstore.h>
#include <account/windowaccount.h>
#include <app/capture/accountcovercapture.h>
#include <app/capture/accountpreviewvideo.h>
#include <app/capture/canvaspicture.h>
#include <app/capture/canvaspictureframes.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/clouddocumentflows.h>
#include <app/contentview.h>
#include <app/shell/windowcommand.h>
#include <app/window/accountsaveprogress.h>
#include <app/windowcloud.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <service/desktopaccountclient.h>
#include <service/desktopcall.h>
#include <service/lowdelayconnections.h>
#include <service/serviceclock.h>
#include <settings/preferencesstore.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using sarn::bench::barePut;
using sarn::bench::percentile;
using sarn::bench::resetPeak;
using sarn::bench::statusKiB;
using sarn::bench::Verdicts;
using sarn::bench::waitFor;
using sarn::test::StallProbe;

namespace {

constexpr int signInRuns = 7;
const QString adaEmail = u"ada@example.com"_s;
const QString adaPassword = u"correct horse battery"_s;

// What one piece of work cost: its time, the rise of the peak memory over the memory before,
// and the GUI thread's longest stall.
struct Cost
{
    double ms = 0;
    double peakRiseMB = 0;
    double stallMs = 0;
};

Cost measure(const std::function<void(std::function<void()> finished)> &work)
{
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    StallProbe probe;
    bool done = false;
    QElapsedTimer timer;
    probe.start();
    timer.start();
    work([&] { done = true; });
    if (!waitFor([&] { return done; }, 300000))
        qFatal("the work never finished");
    Cost cost;
    cost.ms = double(timer.nsecsElapsed()) / 1e6;
    cost.stallMs = probe.stop();
    cost.peakRiseMB = double(statusKiB("VmHWM:") - before) * 1024 / 1e6;
    return cost;
}

template<class Record, class Start>
AuthResult<Record> runAuth(Start start)
{
    std::optional<AuthResult<Record>> result;
    start([&](const AuthResult<Record> &outcome) { result = outcome; });
    if (!waitFor([&] { return result.has_value(); }, 30000))
        qFatal("the sign-in service never answered");
    if (!result->ok())
        qFatal("the sign-in service refused: %s", qPrintable(result->error().description()));
    return *result;
}

// A password sign-in's calls, up to the session's token.
QString signInBare(AuthClient &auth)
{
    const auto created =
        runAuth<AuthSignInAttempt>([&](auto done) { auth.createSignIn(adaEmail, done); });
    const auto attempt = runAuth<AuthSignInAttempt>(
        [&](auto done) { auth.attemptPassword(created.value(), adaPassword, done); });
    runAuth<AuthDone>(
        [&](auto done) { auth.setActiveSession(*attempt.value().createdSessionId, done); });
    return *runAuth<std::optional<QString>>([&](auto done) { auth.getToken(done); }).value();
}

// The service calls of a password sign-in up to the account record, without the window.
void bareSignIn(AuthClient &auth, const SarnDesktopAccountClient &webAPI, QObject &context,
                std::function<void()> finished)
{
    webAPI.fetchAccount(signInBare(auth), 1, std::nullopt, &context,
                        [finished](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                            if (!r.ok())
                                qFatal("the account was not fetched");
                            finished();
                        });
}

// A session token of the stand-in's user, signed in without the window.
QString bareToken(const QUrl &service, QNetworkAccessManager &network)
{
    MemoryCredentialStore store;
    AuthClient auth(service, network, SarnServiceClock::system(), store);
    return signInBare(auth);
}

QString savedDocument(const QTemporaryDir &folder)
{
    // Valid JSON of exactly the limit's size.
    const qint64 size = SarnDesktopAccountClient::documentSizeLimit;
    QByteArray text = R"({"padding":")";
    const QByteArray end = R"("})";
    text.append(QByteArray(size - text.size() - end.size(), 'x'));
    text.append(end);
    const QString path = folder.filePath(u"limit.sarn"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != size)
        qFatal("cannot write the document");
    return path;
}

void measureSave(const QUrl &service, const QString &document, Verdicts &verdicts)
{
    QNetworkAccessManager network;
    MemoryCredentialStore store;
    AuthClient auth(service, network, SarnServiceClock::system(), store);
    SarnDesktopServiceEndpoint endpoint;
    endpoint.baseURL = service;
    endpoint.network = &network;
    endpoint.clock = &SarnServiceClock::system();
    const SarnDesktopAccountClient webAPI(endpoint);
    QObject context;
    bool signedIn = false;
    bareSignIn(auth, webAPI, context, [&] { signedIn = true; });
    if (!waitFor([&] { return signedIn; }))
        qFatal("the bare sign-in never finished");
    const QString token =
        *runAuth<std::optional<QString>>([&](auto done) { auth.getToken(done); }).value();

    std::printf("\na save of %.1f MB (the size limit) from its file, to the stand-in\n",
                double(QFile(document).size()) / 1e6);
    std::printf("%-36s %9s %16s %14s\n", "", "time", "peak memory rise", "longest stall");
    double worstRise = 0;
    double worstStall = 0;
    double worstFloorStall = 0;
    for (int round = 0; round < 3; ++round) {
        const Cost floor = measure([&](std::function<void()> finished) {
            auto *file = new QFile(document);
            if (!file->open(QIODevice::ReadOnly))
                qFatal("cannot read the document");
            QNetworkRequest request(service.resolved(QUrl(u"storage/floor/source.sarn"_s)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            QNetworkReply *reply = barePut(network, request, file);
            file->setParent(reply);
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finished] {
                reply->deleteLater();
                finished();
            });
        });
        const Cost save = measure([&](std::function<void()> finished) {
            SarnDesktopSaveInput input;
            input.title = u"Limit"_s;
            input.document = SarnDesktopSaveDocument::fromFile(document);
            webAPI.saveMySarn(
                input, token, &context,
                [finished](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &r) {
                    if (!r.ok())
                        qFatal("the save failed: %s", qPrintable(r.error().errorDescription()));
                    finished();
                });
        });
        // The measure's own check: a copy of the document in memory shows as its size.
        const Cost whole = measure([&](std::function<void()> finished) {
            QFile file(document);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != file.size())
                qFatal("cannot read the document");
            finished();
        });
        std::printf("%-36s %6.0f ms %13.1f MB %11.1f ms\n", "check: the document read whole",
                    whole.ms, whole.peakRiseMB, whole.stallMs);
        std::printf("%-36s %6.0f ms %13.1f MB %11.1f ms\n", "floor: one bare streamed PUT",
                    floor.ms, floor.peakRiseMB, floor.stallMs);
        std::printf("%-36s %6.0f ms %13.1f MB %11.1f ms\n", "save: account, upload, commit, rename",
                    save.ms, save.peakRiseMB, save.stallMs);
        worstRise = std::max(worstRise, save.peakRiseMB);
        worstStall = std::max(worstStall, save.stallMs);
        worstFloorStall = std::max(worstFloorStall, floor.stallMs);
    }
    const double limitMB = 2 * double(SarnDesktopAccountClient::documentSizeLimit) / 1e6;
    std::printf("goals: peak memory rise at most %.1f MB (2x the document), stall 50 ms\n",
                limitMB);
    verdicts.atMost(
        u"a save of the size limit from its file, peak memory rise <= 2x the document"_s, worstRise,
        limitMB, u"+%1 MB at most in 3 rounds"_s.arg(worstRise, 0, 'f', 1),
        u"goal %1 MB"_s.arg(limitMB, 0, 'f', 1));
    verdicts.atMost(u"a save of the size limit from its file, GUI stall <= 50 ms"_s, worstStall, 50,
                    u"%1 ms at most in 3 rounds"_s.arg(worstStall, 0, 'f', 1),
                    u"the bare PUT's %1 ms"_s.arg(worstFloorStall, 0, 'f', 1));
}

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

// From the last step's submit until the window shows itself signed in: the sheet closed, the
// account's record fetched and a frame drawn.
double signInThroughTheSheet(ContentView &content, QQuickWindow &window, bool byCode)
{
    content.commands()->perform(WindowCommand::Account);
    SarnAccountAuthSheet *sheet = nullptr;
    if (!waitFor([&] { return (sheet = content.account()->sheet()) != nullptr; }))
        qFatal("the sheet did not open");
    sheet->setEmail(adaEmail);
    if (byCode) {
        sheet->continueWithEmailCode();
        if (!waitFor([&] {
                return sheet->phaseName() == u"code"_s && !sheet->loadingAction().has_value();
            }))
            qFatal("no code was sent");
        sheet->setCode(u"424242"_s);
    } else {
        sheet->usePasswordInstead();
        sheet->setPassword(adaPassword);
    }
    QElapsedTimer timer;
    timer.start();
    if (byCode)
        sheet->submitEmailCode();
    else
        sheet->submitPassword();
    // A sign-in closes the sheet and fetches the account's record: signed in on screen is the
    // sheet gone with that record in, then a frame drawn.
    WindowAccount &account = *content.account();
    const auto shown = [&] {
        return !account.isAccountAuthPresented() && account.desktopAccountSnapshot().has_value() &&
               !account.isLoadingDesktopAccountSnapshot();
    };
    if (!waitFor(shown, 30000))
        qFatal("the sign-in never came to the signed-in window: %s",
               account.sheet() ? qPrintable(account.sheet()->errorMessage()) : "the sheet closed");
    bool swapped = false;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    if (!waitFor([&] { return swapped; }, 5000))
        qFatal("the window drew no frame after the sign-in");
    QObject::disconnect(connection);
    const double ms = double(timer.nsecsElapsed()) / 1e6;

    // Signed out again through the sheet's account panel.
    content.commands()->perform(WindowCommand::Account);
    if (!waitFor([&] { return (sheet = account.sheet()) != nullptr && sheet->isSignedIn(); }))
        qFatal("the account panel did not open");
    sheet->signOutTapped();
    if (!waitFor([&] { return !sheet->isSignedIn() && !sheet->loadingAction().has_value(); }))
        qFatal("the sign-out did not finish");
    sheet->dismiss();
    if (!waitFor([&] { return !content.account()->isAccountAuthPresented(); }))
        qFatal("the account sheet never closed");
    return ms;
}

void measureSignIn(const QUrl &service, Verdicts &verdicts)
{
    const sarn::bench::StandInAccount account(service);
    {
        ContentView content(SarnPreferencesStore::shared(), std::nullopt);
        QQmlApplicationEngine engine;
        QQuickWindow *window = sarn::bench::showMainWindow(engine, content);
        if (!content.account())
            qFatal("the window has no account");

        std::vector<double> bare;
        SarnAccountServices &services = *SarnAccountServices::shared();
        for (int i = 0; i < signInRuns; ++i) {
            MemoryCredentialStore store;
            AuthClient auth(service, services.network(), SarnServiceClock::system(), store);
            QObject context;
            bare.push_back(measure([&](std::function<void()> finished) {
                               bareSignIn(auth, services.webAPI(), context, finished);
                           }).ms);
        }
        std::vector<double> byPassword;
        std::vector<double> byCode;
        for (int i = 0; i < signInRuns; ++i) {
            byPassword.push_back(signInThroughTheSheet(content, *window, false));
            byCode.push_back(signInThroughTheSheet(content, *window, true));
        }
        std::printf("\nsign-in to the signed-in window on screen, %d runs each\n", signInRuns);
        const auto row = [](const char *name, const std::vector<double> &values) {
            std::printf("%-44s p50 %6.1f ms  max %6.1f ms\n", name, percentile(values, 0.5),
                        percentile(values, 1));
        };
        row("floor: the same service calls made bare", bare);
        row("sheet: password submitted to signed in", byPassword);
        row("sheet: e-mail code submitted to signed in", byCode);
        std::printf("goal: 1000 ms\n");
        const double slowest = std::max(percentile(byPassword, 1), percentile(byCode, 1));
        verdicts.atMost(u"sign-in to the signed-in window on screen <= 1000 ms"_s, slowest, 1000,
                        u"max %1 ms of %2 runs each"_s.arg(slowest, 0, 'f', 1).arg(signInRuns),
                        u"the bare calls' max %1 ms"_s.arg(percentile(bare, 1), 0, 'f', 1));
    }
}

// Signs the window's account in as Ada, by password.
void signInWindow(ContentView &content)
{
    AuthClient &auth = content.account()->auth();
    const auto created =
        runAuth<AuthSignInAttempt>([&](auto done) { auth.createSignIn(adaEmail, done); });
    const auto attempt = runAuth<AuthSignInAttempt>(
        [&](auto done) { auth.attemptPassword(created.value(), adaPassword, done); });
    runAuth<AuthDone>(
        [&](auto done) { auth.setActiveSession(*attempt.value().createdSessionId, done); });
}

// The cover and the preview video as the window makes them, for the save's floor.
struct SaveMedia
{
    SarnDesktopUploadMedia cover;
    SarnDesktopUploadMedia video;
};

SaveMedia measureCoverAndPreview(ContentView &content, Verdicts &verdicts)
{
    SaveMedia kept;
    content.state().session().commands().applyCustomRenderResolution(1280, 720, true);
    WindowCapture &capture = *content.capture();
    SarnCanvasPicture &picture = capture.canvasPicture();
    if (!waitFor([&] {
            return picture.canvas() && content.state()
                                           .session()
                                           .canvas()
                                           .renderResolution.customOutputSize()
                                           .has_value();
        }))
        qFatal("the canvas has no custom size");
    std::printf("\na library item's cover and preview video of a 1280 x 720 canvas\n");
    double worstCover = 0;
    double worstBeyond = -1e9;
    double worstFloorCover = 0;
    for (int round = 0; round < 3; ++round) {
        const Cost floorCover = measure([&](std::function<void()> finished) {
            picture.takePicture({1280, 720}, &content, [finished](const QImage &image) {
                if (image.isNull())
                    qFatal("no picture of the canvas");
                finished();
            });
        });
        const Cost cover = measure([&](std::function<void()> finished) {
            capture.accountCover().capture(
                SarnRenderSize{1280, 720},
                [&kept, finished](std::optional<SarnAccountCoverImage> made) {
                    if (!made)
                        qFatal("no cover");
                    kept.cover = made->media;
                    finished();
                });
        });
        // Three seconds of the canvas picture, 24 a second, each picture dropped.
        int floorFrames = 0;
        const Cost floorVideo = measure([&](std::function<void()> finished) {
            auto frames = std::make_shared<SarnCanvasPictureFrames>(picture);
            QObject::connect(frames.get(), &SarnCaptureFrameSource::frameCaptured, frames.get(),
                             [&floorFrames] { ++floorFrames; });
            frames->start({}, AccountPreviewVideo::filmedSize({1280, 720}),
                          AccountPreviewVideo::framesPerSecond, false);
            QTimer::singleShot(3000, [frames, finished] {
                frames->stop();
                finished();
            });
        });
        AccountPreviewVideo &preview = capture.accountPreview();
        preview.setTimes(std::chrono::milliseconds(0), std::chrono::milliseconds(3000));
        qint64 videoBytes = 0;
        const Cost video = measure([&](std::function<void()> finished) {
            preview.capture(
                [&kept, &videoBytes, finished](std::optional<SarnDesktopUploadMedia> made) {
                    if (!made)
                        qFatal("no preview video");
                    videoBytes = made->data.size();
                    kept.video = *made;
                    finished();
                });
        });
        preview.setTimes(AccountPreviewVideo::warmUp, AccountPreviewVideo::duration);
        std::printf(
            "floor: the canvas picture alone        %7.1f ms   stall %5.1f ms   peak +%5.1f "
            "MB\n",
            floorCover.ms, floorCover.stallMs, floorCover.peakRiseMB);
        std::printf(
            "cover: picture, PNG, JPEG of 960       %7.1f ms   stall %5.1f ms   peak +%5.1f "
            "MB\n",
            cover.ms, cover.stallMs, cover.peakRiseMB);
        std::printf(
            "floor: 3 s of the picture, %3d frames  %7.1f ms   stall %5.1f ms   peak +%5.1f "
            "MB\n",
            floorFrames, floorVideo.ms, floorVideo.stallMs, floorVideo.peakRiseMB);
        std::printf("video: 3 s filmed to WebM, %7.1f kB %7.1f ms   stall %5.1f ms   peak +%5.1f "
                    "MB\n",
                    double(videoBytes) / 1e3, video.ms, video.stallMs, video.peakRiseMB);
        worstCover = std::max(worstCover, cover.ms);
        worstFloorCover = std::max(worstFloorCover, floorCover.ms);
        worstBeyond = std::max(worstBeyond, video.ms - 3000);
    }
    std::printf("goal: the cover and the video's time beyond its 3 s within 1000 ms\n");
    verdicts.atMost(u"a library item's cover <= 1000 ms"_s, worstCover, 1000,
                    u"%1 ms at most in 3 rounds"_s.arg(worstCover, 0, 'f', 1),
                    u"the canvas picture alone %1 ms at most"_s.arg(worstFloorCover, 0, 'f', 1));
    verdicts.atMost(u"the preview video, its time beyond its 3 s <= 1000 ms"_s, worstBeyond, 1000,
                    u"%1 ms at most in 3 rounds"_s.arg(worstBeyond, 0, 'f', 1), u"no floor"_s);
    return kept;
}

void measureWindowSave(ContentView &content, const QUrl &service, const QString &path,
                       const SaveMedia &media, Verdicts &verdicts)
{
    sarn::bench::openAndWaitUntilRendered(content, path);
    QNetworkAccessManager network;
    sarn::bench::BareLibrarySave bare(network, service, bareToken(service, network));
    std::printf("\nSave to My Sarns of %.1f MB through the window, to the stand-in\n",
                double(QFile(path).size()) / 1e6);
    double worstRatio = 0;
    double worstRise = 0;
    double worstStall = 0;
    double worstFloorStall = 0;
    for (int round = 0; round < 3; ++round) {
        const Cost floor = measure([&](std::function<void()> finished) {
            bare.save(path, media.cover, media.video, finished);
        });
        AccountSaveProgress &progress = content.accountSaveProgress();
        QElapsedTimer uploading;
        double uploadMs = 0;
        // Where the peak is reached: the peak's and the memory's rise as each phase begins.
        qint64 startKiB = 0;
        QString phases;
        const auto connection =
            QObject::connect(&progress, &AccountSaveProgress::phaseChanged, [&] {
                if (progress.title() == u"Uploading..."_s && !uploading.isValid())
                    uploading.start();
                if (progress.title() == u"Saved"_s && uploading.isValid() && uploadMs == 0)
                    uploadMs = double(uploading.nsecsElapsed()) / 1e6;
                if (!progress.title().isEmpty())
                    phases += u"  %1: peak +%2, now +%3"_s.arg(
                        progress.title(),
                        QString::number(double(statusKiB("VmHWM:") - startKiB) * 1024 / 1e6, 'f',
                                        1),
                        QString::number(double(statusKiB("VmRSS:") - startKiB) * 1024 / 1e6, 'f',
                                        1));
            });
        const Cost save = measure([&](std::function<void()> finished) {
            startKiB = statusKiB("VmRSS:");
            content.commands()->perform(WindowCommand::SaveToMySarns);
            auto *poll = new QTimer(&content);
            auto started = std::make_shared<bool>(false);
            QObject::connect(poll, &QTimer::timeout, [&content, poll, finished, started] {
                *started = *started || content.cloud().documents()->isSavingMySarn();
                if (*started && !content.cloud().documents()->isSavingMySarn()) {
                    poll->deleteLater();
                    finished();
                }
            });
            poll->start(5);
        });
        QObject::disconnect(connection);
        if (uploadMs == 0 || !content.state().session().document()->mySarnsItemID())
            qFatal("the save did not finish: %s", qPrintable(content.errorNotice()->message()));
        std::printf(
            "floor: the save's calls made bare      %7.1f ms   peak +%5.1f MB   stall %5.1f ms\n",
            floor.ms, floor.peakRiseMB, floor.stallMs);
        std::printf("save: upload stage (%.2fx the floor)   %7.1f ms\n", uploadMs / floor.ms,
                    uploadMs);
        std::printf(
            "save: whole flow, its waits included  %7.1f ms   peak +%5.1f MB   stall %5.1f ms\n",
            save.ms, save.peakRiseMB, save.stallMs);
        std::printf("save: MB as each phase began:%s\n", qPrintable(phases));
        worstRatio = std::max(worstRatio, uploadMs / floor.ms);
        worstRise = std::max(worstRise, save.peakRiseMB);
        worstStall = std::max(worstStall, save.stallMs);
        worstFloorStall = std::max(worstFloorStall, floor.stallMs);
    }
    std::printf("goals: upload stage 1.3x the floor, peak rise 60 MB, stall 50 ms\n");
    std::printf("floor's media: cover %.1f kB (%s), video %.1f kB (%s)\n",
                double(media.cover.data.size()) / 1e3, qPrintable(media.cover.contentType),
                double(media.video.data.size()) / 1e3, qPrintable(media.video.contentType));
    verdicts.atMost(u"Save to My Sarns, the upload stage <= 1.3x its calls made bare"_s, worstRatio,
                    1.3, u"%1x at most in 3 rounds"_s.arg(worstRatio, 0, 'f', 2),
                    u"the same calls made bare, the same socket option"_s);
    verdicts.atMost(u"Save to My Sarns, peak memory rise <= 60 MB"_s, worstRise, 60,
                    u"+%1 MB at most in 3 rounds"_s.arg(worstRise, 0, 'f', 1), u"no floor"_s);
    verdicts.atMost(u"Save to My Sarns, GUI stall <= 50 ms"_s, worstStall, 50,
                    u"%1 ms at most in 3 rounds"_s.arg(worstStall, 0, 'f', 1),
                    u"the bare calls' %1 ms"_s.arg(worstFloorStall, 0, 'f', 1));
}

// One PUT of a cover's and of a preview video's size, through the service call the uploads
// use, beside the floor of a bare QNetworkReply PUT of the same bytes; each on a kept connection.
void measureSmallPuts(const QUrl &service)
{
    QNetworkAccessManager callNetwork;
    QNetworkAccessManager bareNetwork;
    QObject context;
    const QUrl url = service.resolved(QUrl(u"storage/floor/cover"_s));
    const auto wait = [](bool &done) {
        if (!waitFor([&] { return done; }, 30000))
            qFatal("the PUT never finished");
    };
    std::printf("\none PUT of a cover's and a video's size to the stand-in, 9 runs each\n");
    for (const qint64 size : {qint64(120'000), qint64(1'000'000)}) {
        const QByteArray body(size, 'x');
        std::vector<double> call;
        std::vector<double> bare;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer timer;
            bool done = false;
            timer.start();
            SarnDesktopCall::start(callNetwork, SarnServiceClock::system(), QNetworkRequest(url),
                                   "PUT", SarnReplyKind::Acknowledgement, body, nullptr, {},
                                   &context, [&done](const SarnHttpOutcome &) { done = true; });
            wait(done);
            call.push_back(double(timer.nsecsElapsed()) / 1e6);
            done = false;
            auto *buffer = new QBuffer;
            buffer->setData(body);
            buffer->open(QIODevice::ReadOnly);
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            timer.start();
            QNetworkReply *reply = barePut(bareNetwork, request, buffer);
            buffer->setParent(reply);
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &done] {
                reply->deleteLater();
                done = true;
            });
            wait(done);
            bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%7.1f kB  floor: bare PUT p50 %6.1f ms max %6.1f ms   service call p50 %6.1f "
                    "ms max %6.1f ms\n",
                    double(size) / 1e3, percentile(bare, 0.5), percentile(bare, 1),
                    percentile(call, 0.5), percentile(call, 1));
    }
}

void measureWindowCaptures(const QUrl &service, const QTemporaryDir &folder, Verdicts &verdicts)
{
    const sarn::bench::StandInAccount account(service);
    {
        ContentView content(SarnPreferencesStore::shared(), std::nullopt);
        QQmlApplicationEngine engine;
        sarn::bench::showMainWindow(engine, content);
        if (!content.account())
            qFatal("the window has no account");
        signInWindow(content);
        // A document of 29 MB, so that it stays under the limit with the editor's state.
        const sarn::bench::LargeDocument large = sarn::bench::largeTypePoster(
            QStringLiteral(SARN_SOURCE_DIR "/resources/samples/type-poster.sarn"), 29'000'000);
        const QString path = folder.filePath(u"large.sarn"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(large.text) != large.text.size())
            qFatal("cannot write the large document");
        file.close();
        sarn::bench::openAndWaitUntilRendered(content, path);
        const SaveMedia media = measureCoverAndPreview(content, verdicts);
        measureWindowSave(content, service, path, media, verdicts);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    sarn::bench::WindowBenchApplication application(argc, argv, u"account-bench"_s);
    sarn::bench::StandInProcess standIn;
    std::printf("the stand-in listens at %s\n", qPrintable(standIn.url().toString()));
    const QTemporaryDir folder;
    Verdicts verdicts;
    // "window": only the window's cover, preview video and Save to My Sarns.
    if (!QCoreApplication::arguments().contains(u"window"_s)) {
        measureSave(standIn.url(), savedDocument(folder), verdicts);
        measureSignIn(standIn.url(), verdicts);
    }
    measureWindowCaptures(standIn.url(), folder, verdicts);
    measureSmallPuts(standIn.url());
    return verdicts.finish();
}
