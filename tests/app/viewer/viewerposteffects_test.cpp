// Post effects on a rendered sample: two effects switched on in the post-effects popover change
// the tool's pixels on the canvas and show up as rows of the sidebar's card, a slider of the card
// changes them again, a move in the card's order changes the picture, and undoing each step
// brings the pixels of the step before back. The
// popover and the card are saved as viewer-post-effects-*.png.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <app/window/sidebararrangement.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sectionlist.h>
#include <runtime/editorruntime.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::findItem;
using sarn::test::regionOf;

// The mean difference of the colour channels (0 ... 255) over sampled pixels.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    int samples = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4, ++samples) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            sum += (qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) +
                    qAbs(p.blue() - q.blue())) /
                   3.0;
        }
    return samples ? sum / samples : 0;
}

class ViewerPostEffects : public sarn::test::MainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    // The canvas's left part: the popover, while shown, lies over its right edge.
    QImage canvas() const
    {
        const QImage whole = regionOf(m_window->grabWindow(), item(u"canvasFrame"_s));
        return whole.copy(0, 0, whole.width() * 55 / 100, whole.height());
    }

    // Waits until the canvas is far from one picture (changed) or near it (back: the tool keeps
    // moving a little, and a threshold turns that into whole pixels).
    bool canvasSettles(const QImage &reference, bool changed, QImage *shot = nullptr)
    {
        QImage now;
        double difference = 0;
        const bool settled = sarn::test::waitUntil(
            [&] {
                now = canvas();
                difference = meanDifference(reference, now);
                return changed ? difference > 25 : difference < 12;
            },
            changed ? 20000 : 8000);
        // What a change ends in, once the drag's last steps and the next frames are drawn.
        sarn::test::runEventLoop(1500);
        if (shot)
            *shot = canvas();
        if (!settled)
            std::printf("mean difference %.1f\n", difference);
        return settled;
    }

    void click(const QQuickItem *target)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    void dragAcross(const QQuickItem *slider, double fraction)
    {
        const qreal y = slider->height() / 2;
        const QPoint start = slider->mapToScene({4, y}).toPoint();
        const QPoint end = slider->mapToScene({slider->width() * fraction, y}).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, start + (end - start) * step / 10, 16);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, end);
    }

    // The popover's content where the overlay toolbar will present it.
    QQuickItem *showPopover()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Sarn.Viewer\nPostEffectsPopover {}\n", QUrl());
        QObject *made = component.createWithInitialProperties(
            {{u"effects"_s, QVariant::fromValue(m_content->postEffectsObject())}});
        m_popover.reset(qobject_cast<QQuickItem *>(made));
        if (!m_popover)
            return nullptr;
        m_popover->setParentItem(m_window->contentItem());
        m_popover->setPosition({m_window->width() - 356.0, 70});
        m_popover->setZ(1000);
        return m_popover.get();
    }

    std::unique_ptr<QQuickItem> m_popover;
};

TEST_F(ViewerPostEffects, effectsFromThePopoverAndTheCardChangeTheCanvasAndUndoBringsItBack)
{
    m_window->resize(1500, 980);
    ASSERT_NO_FATAL_FAILURE(openSample(u"type-poster"_s));
    EditorRuntime &runtime = m_content->state().runtime();
    QQuickItem *popover = showPopover();
    ASSERT_TRUE(popover);
    const auto *effects = qobject_cast<PostEffectsModel *>(m_content->postEffectsObject());
    ASSERT_TRUE(effects);
    // The sample's own effects: paper texture and contrast.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return effects->activeCount() == 2; }, 10000));
    sarn::test::runEventLoop(3000); // the tool has drawn and laid its text out, with its pass
    const QImage start = canvas();

    // Invert, from its switch in the popover.
    QQuickItem *invert = findItem(findItem(popover, u"postEffect:invert"_s), u"switch"_s);
    ASSERT_TRUE(invert);
    m_window->requestActivate();
    click(invert);
    ASSERT_TRUE(runtime.overlayState().isPostEffectEnabled(u"invert"_s));
    QImage inverted;
    EXPECT_TRUE(canvasSettles(start, true, &inverted)) << "inverting leaves the canvas as it was";

    // Threshold, from its slider in the popover, scrolled into view.
    QQuickItem *thresholdRow = findItem(popover, u"postEffect:threshold"_s);
    QQuickItem *threshold = findItem(thresholdRow, u"slider"_s);
    ASSERT_TRUE(threshold);
    findItem(popover, u"postEffectsScroll"_s)->setProperty("contentY", thresholdRow->y());
    sarn::test::runEventLoop(200);
    dragAcross(threshold, 0.85);
    ASSERT_TRUE(runtime.overlayState().isPostEffectEnabled(u"threshold"_s));
    EXPECT_EQ(effects->statusText(), u"4 active"_s);
    QImage thresholded;
    EXPECT_TRUE(canvasSettles(inverted, true, &thresholded)) << "the threshold changes nothing";
    sarn::test::runEventLoop(300);
    m_window->grabWindow().save(u"viewer-post-effects-popover.png"_s);
    m_popover.reset();

    // Both are rows of the sidebar's card now; its threshold slider moves them back down.
    sarn::setSidebarCardExpanded(runtime, u"group:Post Effects"_s, true);
    QQuickItem *cardSlider = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            cardSlider = findItem(item(u"postEffect:threshold"_s), u"slider"_s);
            return item(u"postEffect:invert"_s) && cardSlider && cardSlider->isVisible() &&
                   cardSlider->width() > 20;
        },
        10000))
        << "the card does not list the effects switched on";
    sarn::test::runEventLoop(600);
    m_window->grabWindow().save(u"viewer-post-effects-card.png"_s);
    dragAcross(cardSlider, 0.2);
    QImage slid;
    EXPECT_TRUE(canvasSettles(thresholded, true, &slid)) << "the card's slider changes nothing";

    // The card's order is the order of the passes: threshold before invert is another picture
    // (the card's drag asks for this move), at once, and undoing the move brings the first back.
    const auto order = [&] {
        return m_content->state().controlLayout().itemOrder.value(u"Post Effects"_s);
    };
    const QString thresholdKey = u"post-effect-threshold"_s;
    const QString invertKey = u"post-effect-invert"_s;
    m_content->sidebar().arrangement().moveSidebarItem(u"Post Effects"_s, thresholdKey, invertKey);
    ASSERT_LT(order().indexOf(thresholdKey), order().indexOf(invertKey))
        << order().join(u',').toStdString();
    EXPECT_TRUE(canvasSettles(slid, true)) << "the new order does not reach the page";
    m_content->performUndo();
    EXPECT_FALSE(order().contains(thresholdKey));
    EXPECT_TRUE(canvasSettles(slid, false)) << "undoing the move";

    // Each undo gives the picture of the step before.
    m_content->performUndo();
    EXPECT_TRUE(canvasSettles(thresholded, false)) << "undoing the card's slider";
    m_content->performUndo();
    EXPECT_FALSE(runtime.overlayState().isPostEffectEnabled(u"threshold"_s));
    EXPECT_TRUE(canvasSettles(inverted, false)) << "undoing the threshold";
    m_content->performUndo();
    EXPECT_FALSE(runtime.overlayState().isPostEffectEnabled(u"invert"_s));
    EXPECT_TRUE(canvasSettles(start, false)) << "undoing the inversion";
}

} // namespace
