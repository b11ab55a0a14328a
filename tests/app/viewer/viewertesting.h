// What the main window's GUI tests share: the window itself, the sample files and the parts of a
// window shot.
#pragma once

#include "support/eventloopwait.h"
#include "support/picturelikeness.h"

#include <app/capture/canvaspicture.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/mainwindowloading.h>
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
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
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

// The application's main window, loaded from its QML, sized and shown.
class MainWindowTest : public testing::Test
{
protected:
    MainWindowTest()
    {
        using namespace Qt::Literals::StringLiterals;
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_window = sarn::loadMainWindow(m_engine, m_contentView);
        if (!m_window)
            qFatal("the main window did not load");
        m_window->resize(1280, 820);
        if (!QTest::qWaitForWindowExposed(m_window))
            qFatal("the main window was never shown");
    }
    // Closed first, as the application closes its windows before its engine goes: the pages
    // the window holds (the home's contained pages) end with its showing.
    ~MainWindowTest() override
    {
        if (m_window)
            m_window->hide();
    }

    // Opens a bundled sample and waits until the canvas shows it.
    void openSample(const QString &name)
    {
        using namespace Qt::Literals::StringLiterals;
        m_content->openSarnFile(
            QUrl::fromLocalFile(sourcePath(u"resources/samples/"_s + name + u".sarn"_s)));
        ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000))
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
    void openSampleDroppingEdits(const QString &name)
    {
        using namespace Qt::Literals::StringLiterals;
        openDroppingEdits(
            QUrl::fromLocalFile(sourcePath(u"resources/samples/"_s + name + u".sarn"_s)));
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
                const auto &document = m_content->state().session().document();
                return document && document->url == url && m_content->isDocumentRendered();
            },
            60000))
            << "the sample was not rendered";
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

    // The content outlives the engine that shows it, as in the application.
    ContentView m_contentView{SarnPreferencesStore::shared(),
                              SarnStandaloneRuntime::bundledConfiguration()};
    ContentView *m_content = &m_contentView;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

} // namespace sarn::test
