// What the main window's GUI tests share: the window itself, the sample files and the parts of a
// window shot.
#pragma once

#include "support/eventloopwait.h"
#include "support/picturelikeness.h"

#include <app/capture/canvaspicture.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/mainwindowloading.h>
#include <app/overlays/overlaytools.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <export/standaloneruntime.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/renderer/renderercoordinator.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sarn::test {

inline QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("SARN_SOURCE_ROOT")).filePath(relative);
}

// A copy of a file of the source tree in a folder of the test program's own, under its name: the
// window writes into a file it opens (a picture of the canvas into one without), never into the
// tree.
inline QString sourceCopy(const QString &relative)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QFileInfo(relative).fileName());
    QFile::remove(path);
    if (!QFile::copy(sourcePath(relative), path))
        qFatal("cannot copy %s", qPrintable(relative));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// A document's JSON object, read whole; the test program ends when it cannot be read.
inline QJsonObject readDocumentObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Writes a document's JSON object to path and answers path; the test program ends when it cannot.
inline QString writtenDocumentCopy(const QString &path, const QJsonObject &root)
{
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        copy.write(QJsonDocument(root).toJson()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A copy of a bundled sample without the text and image overlays it carries, in the test
// program's own folder: a tool drawn in 2D for a case that adds its overlays to none (the one
// sample without any is drawn with WebGL, three times the processor time an open document takes).
inline QString sampleWithoutOverlays(const QString &name)
{
    using namespace Qt::Literals::StringLiterals;
    static QTemporaryDir folder;
    QJsonObject root = readDocumentObject(sourcePath(u"resources/samples/"_s + name + u".sarn"_s));
    QStringList overlayIDs;
    for (const auto *list : {"textOverlays", "imageOverlays"}) {
        for (const QJsonValue &overlay : root.value(QLatin1String(list)).toArray())
            overlayIDs.append(overlay.toObject().value(u"id"_s).toString());
        root.remove(QLatin1String(list));
    }
    QJsonArray order;
    for (const QJsonValue &layer : root.value(u"overlayLayerOrder"_s).toArray())
        if (!overlayIDs.contains(layer.toString()))
            order.append(layer);
    root.insert(u"overlayLayerOrder"_s, order);
    return writtenDocumentCopy(folder.filePath(name + u"-without-overlays.sarn"_s), root);
}

// A copy of the still tool (tests/fixtures/renderer/still-tool.sarn) in the test program's own
// folder: a 2D canvas of many shades that draws once, and again on each control change or resize,
// then asks for no frame. For a case whose point is the window around a tool (its chrome, menus,
// panels, overlays, sidebar, saving and closing): a bundled sample animates without end, a core of
// processor time every second it is open, the still tool a fifteenth of that.
inline QString stillToolCopy()
{
    using namespace Qt::Literals::StringLiterals;
    return sourceCopy(u"tests/fixtures/renderer/still-tool.sarn"_s);
}

// The document at the path without the picture of itself it may carry: a file the preview
// backfill fills in once it has rendered.
inline QByteArray withoutPreviewPicture(const QString &path)
{
    using namespace Qt::Literals::StringLiterals;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    root.remove(u"thumbnail"_s);
    root.remove(u"previewDataUrl"_s);
    QJsonArray history = root.value(u"history"_s).toArray();
    for (QJsonValueRef entry : history) {
        QJsonObject version = entry.toObject();
        version.remove(u"thumbnail"_s);
        version.remove(u"previewDataUrl"_s);
        entry = version;
    }
    if (!history.isEmpty())
        root.insert(u"history"_s, history);
    return QJsonDocument(root).toJson();
}

// A copy of a bundled sample drawn by the still tool, in the test program's own folder: the
// sample's controls (its page's metadata), their values, its saved versions, assets, overlays and
// effects, with the still tool's page around them in place of its own (each version's). For a case
// about the window's handling of the sample's controls, overlays or assets rather than about how
// the sample draws.
inline QString stillCopyOf(const QString &name)
{
    using namespace Qt::Literals::StringLiterals;
    static QTemporaryDir folder;
    const QString still =
        readDocumentObject(sourcePath(u"tests/fixtures/renderer/still-tool.sarn"_s))
            .value(u"code"_s)
            .toString();
    // The metadata script: from its opening tag to the end of its element.
    const auto metadata = [](const QString &code) -> std::pair<qsizetype, qsizetype> {
        const qsizetype start = code.indexOf(u"<script id=\"sarn-metadata\""_s);
        const qsizetype end = start < 0 ? -1 : code.indexOf(u"</script>"_s, start);
        return {start, end < 0 ? -1 : end + 9};
    };
    const auto [stillStart, stillEnd] = metadata(still);
    const auto stillWith = [&](QJsonObject &holder) {
        const QString code = holder.value(u"code"_s).toString();
        const auto [start, end] = metadata(code);
        if (stillEnd < 0 || end < 0)
            qFatal("the sample %s or the still tool has no metadata", qPrintable(name));
        holder.insert(u"code"_s, QString(still).replace(stillStart, stillEnd - stillStart,
                                                        code.mid(start, end - start)));
    };
    QJsonObject root = readDocumentObject(sourcePath(u"resources/samples/"_s + name + u".sarn"_s));
    // The page of the document, or of each of its saved versions.
    if (root.contains(u"code"_s))
        stillWith(root);
    QJsonArray history = root.value(u"history"_s).toArray();
    for (QJsonValueRef entry : history) {
        QJsonObject version = entry.toObject();
        stillWith(version);
        entry = version;
    }
    if (!history.isEmpty())
        root.insert(u"history"_s, history);
    return writtenDocumentCopy(folder.filePath(name + u"-still.sarn"_s), root);
}

// The part of the window shot an item covers.
inline QImage regionOf(const QImage &shot, const QQuickItem *item)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = shot.devicePixelRatio();
    return shot.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
}

// Waits until the item has kept its place for two rendered frames: a row that just came or went
// moves the ones under it in the next layout pass.
inline bool settled(QQuickWindow *window, const QQuickItem *target)
{
    QPointF last(-1, -1);
    int steadyFrames = 0;
    // The frames are announced from the render thread: the reports still queued when this
    // returns go with their receiver.
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] {
        const QPointF now = target->mapToScene({0, 0});
        steadyFrames = now == last ? steadyFrames + 1 : 0;
        last = now;
    });
    return waitUntil(
        [&] {
            window->update();
            return steadyFrames >= 2;
        },
        5000);
}

// A click in the middle of the item once it came to rest, as the mouse makes it.
inline void click(QQuickWindow *window, const QQuickItem *target)
{
    ASSERT_TRUE(target) << "nothing to click";
    ASSERT_TRUE(settled(window, target)) << "the item never came to rest";
    const QPoint centre = target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
}

// The application's main window, loaded from its QML, sized and shown, with the content it
// shows.
struct MainWindowParts
{
    MainWindowParts()
    {
        using namespace Qt::Literals::StringLiterals;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        window = sarn::loadMainWindow(engine, contentView);
        if (!window)
            qFatal("the main window did not load");
        window->resize(1280, 820);
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("the main window was never shown");
    }
    // Closed first, as the application closes its windows before its engine goes: the pages
    // the window holds (the home's contained pages) end with its showing.
    ~MainWindowParts()
    {
        if (window)
            window->hide();
    }
    MainWindowParts(const MainWindowParts &) = delete;
    MainWindowParts &operator=(const MainWindowParts &) = delete;

    // The content outlives the engine that shows it, as in the application.
    ContentView contentView{SarnPreferencesStore::shared(),
                            SarnStandaloneRuntime::bundledConfiguration()};
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

// A case in a window of its own, or, in a suite of SharedMainWindowTest (whose SetUpTestSuite
// calls shareOneWindow()), in the window the suite's cases share: making a window and its page
// takes a second of processor time a case. A shared window starts each case as a new one would
// (cameBack), and is ended after a case that failed, so that nothing a broken case left can decide
// the next. Cases whose point is a fresh window keep their own.
class MainWindowTest : public testing::Test
{
protected:
    MainWindowTest() = default;
    ~MainWindowTest() override
    {
        if (!m_ownParts && HasFailure())
            sharedParts().reset();
    }

    // For a suite's SetUpTestSuite and TearDownTestSuite: its cases share one window, ended
    // with the suite while the application still runs.
    static void shareOneWindow() { s_sharing = true; }
    static void endSharedWindow()
    {
        s_sharing = false;
        sharedParts().reset();
    }

    // Opens a bundled sample and waits until the canvas shows it.
    void openSample(const QString &name)
    {
        const QUrl url = sampleUrl(name);
        m_content->openSarnFile(url);
        ASSERT_TRUE(waitUntil([&] { return showsRendered(url); }, 60000))
            << "the sample was not rendered";
    }

    // "Rendered" is the page's word; the window's picture of the page comes frames later, and on a
    // loaded machine the picture before it (the page's loading surface, a tool still without its
    // images) can hold still long enough to pass for the document at rest. So the loading surface
    // is gone from the page first, then the window has drawn since. (Not part of every open: the
    // time it takes is idle time, in which the window makes its spare page.)
    void waitUntilTheWindowShowsTheLoad()
    {
        using namespace Qt::Literals::StringLiterals;
        ASSERT_TRUE(waitUntil(
            [this] {
                return pageValue(
                           u"!document.querySelector('.preview-loading-surface.is-visible')"_s)
                    .toBool();
            },
            30000))
            << "the page still shows its loading surface";
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window, [&frames] { ++frames; });
        // A page that draws nothing more after hiding its surface gives the window one frame or
        // two: the wait ends with them, and goes on after its time when none come.
        waitUntil([&frames] { return frames >= 3; }, 3000);
        QObject::disconnect(counting);
    }

    // Waits until the tool frame has drawn everything the page was sent before this call, and the
    // window has drawn twice since. The page takes what it is sent in order and answers a still
    // after the frame's next drawing, so an answered still is the barrier; on a loaded machine
    // a still can go unanswered in its time and is asked again. A picture of the canvas taken
    // after this shows those edits, not a frame drawn while they were on their way. False when
    // no still was answered.
    bool waitUntilThePageHasDrawnWhatItWasSent(int timeoutMs = 60000)
    {
        RendererView *view = m_content->rendererView();
        if (!view)
            return false;
        QElapsedTimer clock;
        clock.start();
        bool drawn = false;
        while (!drawn && !clock.hasExpired(timeoutMs)) {
            QObject context;
            bool answered = false;
            view->coordinator().requestCapture(SarnCaptureRequest(SarnCaptureRequest::Kind::Still,
                                                                  SarnRenderSize::positive(16, 16)),
                                               &context, [&](const SarnCaptureEvent &event) {
                                                   answered = true;
                                                   drawn = !event.errorMessage &&
                                                           !event.dataURL.isEmpty();
                                               });
            waitUntil([&answered] { return answered; },
                      int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
        }
        if (!drawn)
            return false;
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window, [&frames] { ++frames; });
        // A window with nothing new to draw draws no frame: the wait goes on after its time then.
        waitUntil([&frames] { return frames >= 2; }, 3000);
        QObject::disconnect(counting);
        return true;
    }

    // Opens a sample in place of the open document, whose edits (a custom size, say) are dropped,
    // and waits until the canvas shows it (not the document shown before).
    void openSampleDroppingEdits(const QString &name) { openDroppingEdits(sampleUrl(name)); }

    // Opens the copy of a bundled sample without its overlays (sampleWithoutOverlays) and waits
    // until the canvas shows it.
    void openSampleWithoutOverlays(const QString &name)
    {
        openDroppingEdits(QUrl::fromLocalFile(sampleWithoutOverlays(name)));
    }

    // Opens a fresh copy of the still tool (stillToolCopy) in place of the open document and
    // waits until the canvas shows it; its address, for a case that reads the file.
    QUrl openStillTool()
    {
        const QUrl url = QUrl::fromLocalFile(stillToolCopy());
        openDroppingEdits(url);
        return url;
    }

    // Opens the still copy of a bundled sample (stillCopyOf) and waits until the canvas shows it.
    void openStillCopyOf(const QString &name)
    {
        openDroppingEdits(QUrl::fromLocalFile(stillCopyOf(name)));
    }

    // The same for any document file.
    void openDroppingEdits(const QUrl &url)
    {
        using namespace Qt::Literals::StringLiterals;
        m_content->openSarnFile(url);
        // The save question comes when the open document has edits.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (const auto &alert = m_content->dialogs()->pendingAlert()) {
                    const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                    if (dontSave >= 0)
                        m_content->dialogs()->finishAlert(alert->id, dontSave, {});
                }
                return showsRendered(url);
            },
            60000))
            << "the sample was not rendered";
    }

    static QUrl sampleUrl(const QString &name)
    {
        using namespace Qt::Literals::StringLiterals;
        return QUrl::fromLocalFile(sourcePath(u"resources/samples/"_s + name + u".sarn"_s));
    }

    // Whether the open document is the one at the address, rendered (not the one shown before).
    bool showsRendered(const QUrl &url) const
    {
        const auto &document = m_content->state().session().document();
        return document && document->url == url && m_content->isDocumentRendered();
    }

    // Waits until the window shows the canvas as the page last drew it (a loaded machine hands
    // the page's frames to the window late): its picture of the canvas frame and the canvas
    // picture alike. The window's picture then, null when that never came.
    QImage waitForCurrentCanvas(const QQuickItem *frame)
    {
        const PictureWait current =
            waitForPicture([&] { return regionOf(m_window->grabWindow(), frame); },
                           [&](const QImage &shown) {
                               const PictureLikeness likeness = likenessOf(shown, canvasPicture());
                               return likeness.mean < 4 && likeness.worstTile < 12;
                           },
                           30000);
        return current ? current.picture : QImage();
    }

    // The canvas picture as the window takes it now, at the size (the canvas's own when empty);
    // null when none came.
    QImage canvasPicture(QSize size = {})
    {
        QObject receiver;
        QImage taken;
        bool done = false;
        m_content->capture()->canvasPicture().takePicture(size, &receiver,
                                                          [&](const QImage &picture) {
                                                              taken = picture;
                                                              done = true;
                                                          });
        waitUntil([&] { return done; }, 5000);
        return taken;
    }

    // The value of a script expression in the viewer page; none when it fails or never answers.
    QVariant pageValue(const QString &expression)
    {
        RendererView *view = m_content->rendererView();
        if (!view || !view->engine())
            return {};
        auto result = std::make_shared<std::optional<RendererWebEngine::ScriptResult>>();
        view->engine()->evaluate(expression, [result](const auto &answer) { *result = answer; });
        if (!waitUntil([&] { return result->has_value(); }, 10000))
            return {};
        return (*result)->error ? QVariant() : (*result)->value;
    }

    std::unique_ptr<MainWindowParts> m_ownParts =
        s_sharing ? nullptr : std::make_unique<MainWindowParts>();
    MainWindowParts &m_parts = m_ownParts ? *m_ownParts : sharedWindow();
    ContentView &m_contentView = m_parts.contentView;
    ContentView *m_content = &m_contentView;
    QQmlApplicationEngine &m_engine = m_parts.engine;
    QQuickWindow *m_window = m_parts.window;

private:
    static std::unique_ptr<MainWindowParts> &sharedParts()
    {
        static std::unique_ptr<MainWindowParts> parts;
        return parts;
    }
    // The shared window, made now or brought back from what the case before left; a window
    // that does not come back is replaced.
    static MainWindowParts &sharedWindow()
    {
        std::unique_ptr<MainWindowParts> &parts = sharedParts();
        if (parts && !cameBack(*parts))
            parts.reset();
        if (!parts)
            parts = std::make_unique<MainWindowParts>();
        return *parts;
    }

    // Back from what a case before left: full screen, another size, the overlay toolbar opened
    // with its popovers, the open document with its edits (the save question answered "Don't
    // Save") and projection mode, which ends with it. True when the window shows the home.
    static bool cameBack(MainWindowParts &parts)
    {
        using namespace Qt::Literals::StringLiterals;
        ContentView &content = parts.contentView;
        QQuickWindow *window = parts.window;
        if (content.isSarnFullscreen())
            content.exitPreviewFullscreen();
        if (!waitUntil([&] { return window->visibility() != QWindow::FullScreen; }, 10000))
            return false;
        window->resize(1280, 820);
        OverlayTools &overlays = *content.overlayTools();
        overlays.dismissLayersPopover();
        overlays.dismissPostEffectsPopover();
        if (overlays.isToolbarExpanded())
            overlays.toggleExpanded();
        if (content.hasDocument())
            content.sidebar().sidebarLogoReturn();
        return waitUntil(
            [&] {
                if (const auto &alert = content.dialogs()->pendingAlert()) {
                    const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                    if (dontSave >= 0)
                        content.dialogs()->finishAlert(alert->id, dontSave, {});
                }
                return !content.hasDocument() && !content.isDocumentRendered() &&
                       !content.projection()->isPresented() && !overlays.isToolbarExpanded() &&
                       !overlays.isLayersPopoverPresented() &&
                       !overlays.isPostEffectsPopoverPresented() &&
                       window->size() == QSize(1280, 820);
            },
            30000);
    }

    static inline bool s_sharing = false;
};

// A MainWindowTest whose suite's cases share one window.
class SharedMainWindowTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { shareOneWindow(); }
    static void TearDownTestSuite() { endSharedWindow(); }
};

} // namespace sarn::test
