// Overlays edited on the canvas of the real window: an overlay dragged with the mouse moves in the
// window's overlay state as one undo step, and the undo shows it back where it was; on a page laid
// out at the render size (a text added to a sample) and on one scaled down to the canvas (the
// poster's own picture at 1080 x 1350). The window shots during the edit are saved as
// viewer-canvas-overlay-*.png in this folder.
#include "support/eventloopwait.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/editorlayout.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editoroverlays.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/rendererview/rendererview.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class ViewerCanvasOverlays : public sarn::test::SharedMainWindowTest
{
protected:
    // The centre of the page's first overlay of a class in the page's own pixels; none while it
    // is not drawn.
    std::optional<QPointF> overlayCentre(const QString &className)
    {
        const QVariantMap centre =
            pageValue(u"(function(){var box=document.querySelector('."_s + className +
                      u"');if(!box)return null;var r=box.getBoundingClientRect();"
                      "return {x:r.left+r.width/2,y:r.top+r.height/2};})()"_s)
                .toMap();
        if (centre.isEmpty())
            return std::nullopt;
        return QPointF(centre.value(u"x"_s).toDouble(), centre.value(u"y"_s).toDouble());
    }

    // A page point in the window: the page is laid out at the render size and scaled to the canvas.
    QPoint windowPoint(const QPointF &pagePoint) const
    {
        return m_content->rendererView()->item()->mapToScene(pagePoint).toPoint();
    }

    QJsonObject overlayObject(const QString &kind) const
    {
        const SarnOverlayState &state = m_content->state().runtime().overlayState();
        const QJsonArray list =
            kind == u"text" ? state.textOverlayObjects() : state.imageOverlayObjects();
        return list.isEmpty() ? QJsonObject() : list.first().toObject();
    }

    // Drags the first overlay of a kind a fifth of the page to the right (left when it sits in
    // the right half) and a tenth down, in small steps as a hand does, checks the window's state
    // took the move as one undo step, and undoes it.
    void dragAndUndo(const QString &kind, const QString &className, const QString &shotName);

    qsizetype undoDepth() const { return m_content->state().undoModel().undoStack().size(); }

    static bool near(const QPointF &a, const QPointF &b, double tolerance = 2)
    {
        return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
    }
};

void ViewerCanvasOverlays::dragAndUndo(const QString &kind, const QString &className,
                                       const QString &shotName)
{
    std::optional<QPointF> start;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return (start = overlayCentre(className)).has_value(); }, 20000))
        << "the page never drew the overlay";
    // A busy page may still be laying the new overlay out: start from where it comes to rest.
    for (int still = 0, tries = 0; still < 3 && tries < 50; ++tries) {
        sarn::test::runEventLoop(100); // fixed: the time between two readings of its place
        const std::optional<QPointF> now = overlayCentre(className);
        ASSERT_TRUE(now);
        still = near(*now, *start, 0.01) ? still + 1 : 0;
        start = now;
    }
    const QJsonObject before = overlayObject(kind);
    const qsizetype depth = undoDepth();

    const QPointF pageSize(pageValue(u"window.innerWidth"_s).toDouble(),
                           pageValue(u"window.innerHeight"_s).toDouble());
    ASSERT_GT(pageSize.x(), 100);
    const double across = start->x() > pageSize.x() / 2 ? -0.2 : 0.2;
    const QPointF travel(pageSize.x() * across, pageSize.y() * 0.1);
    const QPoint from = windowPoint(*start);
    const QPoint to = windowPoint(*start + travel);
    QTest::mouseMove(m_window, from);
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(m_window, from + (to - from) * step / 12, 16);
    m_window->grabWindow().save(u"viewer-canvas-overlay-"_s + shotName + u"-dragging.png"_s);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);

    ASSERT_TRUE(sarn::test::waitUntil([&] { return overlayObject(kind) != before; }, 10000))
        << "the page's report never reached the window's overlay state";
    const QJsonObject after = overlayObject(kind);
    EXPECT_NEAR(after.value(u"x"_s).toDouble() - before.value(u"x"_s).toDouble(), across, 0.02);
    EXPECT_NEAR(after.value(u"y"_s).toDouble() - before.value(u"y"_s).toDouble(), 0.1, 0.02);
    EXPECT_EQ(after.value(u"width"_s), before.value(u"width"_s));
    EXPECT_EQ(after.value(u"height"_s), before.value(u"height"_s));
    EXPECT_EQ(undoDepth(), depth + 1) << "the whole drag is one undo step";
    // The click selected the overlay: the window knows which one.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().session().overlaySelection().id ==
                   before.value(u"id"_s).toString();
        },
        5000));
    // Within the page pixels one window pixel covers at each end of the drag.
    const double pagePixelsPerPoint =
        100 / m_content->rendererView()->item()->mapRectToScene(QRectF(0, 0, 100, 100)).width();
    const QPointF moved = overlayCentre(className).value_or(QPointF());
    EXPECT_TRUE(near(moved, *start + travel, 2 * pagePixelsPerPoint + 1))
        << moved.x() << "," << moved.y() << " for " << (*start + travel).x() << ","
        << (*start + travel).y();
    m_window->grabWindow().save(u"viewer-canvas-overlay-"_s + shotName + u"-moved.png"_s);

    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(overlayObject(kind), before);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            const auto centre = overlayCentre(className);
            return centre && near(*centre, *start);
        },
        10000))
        << "the page never showed the overlay back where it was";
    EXPECT_EQ(undoDepth(), depth);
    m_window->grabWindow().save(u"viewer-canvas-overlay-"_s + shotName + u"-undone.png"_s);
}

TEST_F(ViewerCanvasOverlays, aTextAddedToAToolIsDraggedAsOneUndoStepAndComesBackOnUndo)
{
    ASSERT_NO_FATAL_FAILURE(openStillTool());
    EditorOverlays &overlays = m_content->state().session().overlays();
    overlays.applyOverlayState(m_content->state().runtime().overlayState().addingTextOverlay());
    dragAndUndo(u"text"_s, u"sarn-overlay-text"_s, u"text"_s);
}

TEST_F(ViewerCanvasOverlays, aPictureOnAScaledDownPageFollowsTheMouse)
{
    openStillCopyOf(u"type-poster"_s);
    const QVariant laidOut = pageValue(u"window.innerWidth"_s);
    ASSERT_GT(laidOut.toDouble(), m_content->rendererView()
                                      ->item()
                                      ->mapRectToScene(QRectF(0, 0, laidOut.toDouble(), 1))
                                      .width())
        << "the poster's page is drawn smaller than it is laid out";
    dragAndUndo(u"image"_s, u"sarn-overlay-media"_s, u"picture"_s);
}

// Every text overlay of the bundled samples is drawn whole: its lines fit its box and the box lies
// inside the canvas, in the window's usual shape and in a wide, low one (the samples of a free
// ratio take the canvas's shape). The page draws the overlays over the tool: the samples' still
// copies hold them, their ratios and sizes.
TEST_F(ViewerCanvasOverlays, theSamplesDrawEveryTextOverlayWholeInsideTheCanvas)
{
    // The boxes that do not, each as "the text: why".
    const QString cutTexts = uR"((function () {
        var stage = document.querySelector('.sarn-stage').getBoundingClientRect();
        var cut = [];
        document.querySelectorAll('.sarn-overlay-text').forEach(function (box) {
            var r = box.getBoundingClientRect();
            var lines = box.firstChild;
            var text = lines.textContent;
            if (r.left < stage.left - 1 || r.top < stage.top - 1 || r.right > stage.right + 1 ||
                r.bottom > stage.bottom + 1)
                cut.push(text + ': past the canvas edge');
            if (lines.scrollHeight > box.clientHeight + 1 || lines.scrollWidth > box.clientWidth + 1)
                cut.push(text + ': ' + lines.scrollHeight + ' px of lines in ' + box.clientHeight);
        });
        return cut.join('\n');
    })())"_s;
    for (const QString &sample : {u"canvas-garden"_s, u"type-poster"_s}) {
        openStillCopyOf(sample);
        for (const QSize &size : {QSize(1280, 820), QSize(1800, 560)}) {
            SCOPED_TRACE(QString(sample + u" at "_s + QString::number(size.width()) + u"x"_s +
                                 QString::number(size.height()))
                             .toStdString());
            const QVariant before = pageValue(u"window.innerWidth + 'x' + window.innerHeight"_s);
            m_window->resize(size);
            // The page takes the canvas's new shape (a fixed one stays), as the layout gives it
            // for the window's new size, comes to rest, and draws its overlays again: three
            // readings of its size alike, 100 ms apart.
            const EditorLayout &layout = m_content->layout();
            const auto laidOut = [&] {
                return QVariant(QString::number(qRound(layout.renderWidth())) + u'x' +
                                QString::number(qRound(layout.renderHeight())));
            };
            QElapsedTimer waited;
            waited.start();
            QVariant last;
            int still = 0;
            bool rested = false;
            while (!rested && waited.elapsed() < 20000) {
                sarn::test::runEventLoop(100); // fixed: the time between two readings of its size
                const QVariant now = pageValue(u"window.innerWidth + 'x' + window.innerHeight"_s);
                still = now.isValid() && now == last ? still + 1 : 0;
                last = now;
                rested = m_window->size() == size && now == laidOut() && still >= 3;
            }
            ASSERT_TRUE(rested) << "the page never came to rest at its layout's "
                                << laidOut().toString().toStdString() << ": "
                                << before.toString().toStdString() << " then "
                                << last.toString().toStdString();
            const auto textCount = [&] {
                return pageValue(u"document.querySelectorAll('.sarn-overlay-text').length"_s)
                    .toInt();
            };
            // The page lays its texts out again for its new size.
            sarn::test::waitUntil(
                [&] { return textCount() > 0 && pageValue(cutTexts).toString().isEmpty(); }, 10000);
            ASSERT_GT(textCount(), 0);
            EXPECT_EQ(pageValue(cutTexts).toString(), QString());
        }
        m_window->grabWindow().save(u"viewer-canvas-overlay-"_s + sample + u"-wide.png"_s);
    }
}

// A tool posts the frame message a right click makes, five times, without any click: the page
// asks the window for the tool layer's menu each time and the window opens none. The user's own
// right click on the canvas then opens it.
TEST_F(ViewerCanvasOverlays, theLayerMenuOpensForTheUsersRightClickAndNeverForAToolsForgery)
{
    OverlayPopovers &popovers = m_content->state().overlayPopovers();
    QSignalSpy refused(&popovers, &OverlayPopovers::contextMenuRefused);
    QSignalSpy requested(&popovers, &OverlayPopovers::contextMenuRequested);
    m_content->openSarnFile(QUrl::fromLocalFile(
        sarn::test::sourceCopy(u"tests/fixtures/renderer/context-forger.sarn"_s)));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return refused.count() >= 5; }, 20000))
        << "the page never passed the tool's forged right clicks on";
    QObject *menu = m_window->findChild<QObject *>(u"overlayContextMenu"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(popovers.contextTarget(), std::nullopt);

    QQuickItem *canvas = m_content->rendererView()->item();
    const QPoint centre =
        canvas->mapToScene(QPointF(canvas->width() / 2, canvas->height() / 2)).toPoint();
    QTest::mouseMove(m_window, centre);
    QTest::mouseClick(m_window, Qt::RightButton, {}, centre);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return menu->property("visible").toBool(); }, 10000))
        << "the user's right click opened no menu";
    EXPECT_EQ(requested.count(), 1);
    ASSERT_TRUE(popovers.contextTarget().has_value());
    EXPECT_TRUE(popovers.contextTarget()->isOriginal);
    m_window->grabWindow().save(u"viewer-canvas-overlay-context-menu.png"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));
}

} // namespace
