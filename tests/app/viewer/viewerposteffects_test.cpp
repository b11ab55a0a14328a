// Post effects on a rendered sample: two effects switched on in the post-effects popover change
// the tool's pixels on the canvas and show up as rows of the sidebar's card, a slider of the card
// changes them again, a move in the card's order changes the picture, and undoing each step
// brings the pixels of the step before back. A tool drawn without a canvas and the overlays over
// a tool are covered too. The popover, the card and an inverted overlay are saved as
// viewer-post-effects-*.png.
#include "support/eventloopwait.h"
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>
#include <app/overlays/overlaytools.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <app/window/sidebararrangement.h>
#include <document/posteffects.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sectionlist.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>
#include <support/sessiontestaccess.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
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

class ViewerPostEffects : public sarn::test::SharedMainWindowTest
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
    // moving a little, and a threshold turns that into whole pixels). On two loaded cores the
    // page draws a frame of this poster with its passes in seconds, and the edits queue behind
    // the frames: the wait allows for a minute of that. The picture kept is taken once the frame
    // has drawn every edit made so far: a slider's drag passes through other pictures on its way,
    // and one of those held still for a moment is not where it ends.
    bool canvasSettles(const QImage &reference, bool changed, QImage *shot = nullptr)
    {
        if (!waitUntilThePageHasDrawnWhatItWasSent()) {
            std::printf("the page never drew the edits it was sent\n");
            return false;
        }
        double difference = 0;
        const sarn::test::PictureWait waited =
            sarn::test::waitForPicture([this] { return canvas(); },
                                       [&](const QImage &now) {
                                           difference = meanDifference(reference, now);
                                           return changed ? difference > 25 : difference < 12;
                                       },
                                       60000);
        const bool settled = waited.shown;
        // What a change ends in, once the drag's last steps and the next frames are drawn; only
        // for a caller that keeps it.
        if (shot)
            *shot = canvasAtRest(waited.picture);
        if (!settled)
            std::printf("mean difference %.1f\n", difference);
        return settled;
    }

    // The canvas once it holds still: three shots in a row alike, a tenth of a second apart (the
    // tool keeps moving a little: within a tolerance far below what the checks tell apart), or
    // the last shot once the time is up.
    QImage canvasAtRest(QImage last = {}, int timeoutMs = 1500)
    {
        if (last.isNull())
            last = canvas();
        int alike = 0;
        return sarn::test::waitForPicture([this] { return canvas(); },
                                          [&](const QImage &now) {
                                              alike = meanDifference(last, now) < 2 ? alike + 1 : 0;
                                              last = now;
                                              return alike >= 3;
                                          },
                                          timeoutMs)
            .picture;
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
            {{u"effects"_s, QVariant::fromValue(m_content->postEffects())}});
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
    // The still tool with two effects of its own, paper texture and contrast (the poster's): the
    // pictures compared are the effects', not the tool's motion.
    QTemporaryDir folder;
    QJsonObject root = sarn::test::readDocumentObject(sarn::test::stillToolCopy());
    root.insert(
        u"postEffects"_s,
        QJsonObject{{u"paperTexture"_s,
                     QJsonObject{{u"enabled"_s, true}, {u"value"_s, 35}, {u"variant"_s, 2}}},
                    {u"contrast"_s, QJsonObject{{u"enabled"_s, true}, {u"value"_s, 106}}}});
    const QString documentPath =
        sarn::test::writtenDocumentCopy(folder.filePath(u"textured.sarn"_s), root);
    ASSERT_NO_FATAL_FAILURE(openDroppingEdits(QUrl::fromLocalFile(documentPath)));
    ASSERT_NO_FATAL_FAILURE(waitUntilTheWindowShowsTheLoad());
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    QQuickItem *popover = showPopover();
    ASSERT_TRUE(popover);
    const auto *effects = m_content->postEffects();
    ASSERT_TRUE(effects);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return effects->activeCount() == 2; }, 10000));
    // The tool has drawn, with its pass.
    const sarn::test::ToolPicture drawn =
        sarn::test::waitForToolPicture([this] { return canvas(); }, 30000);
    ASSERT_TRUE(drawn) << drawn.why();
    ASSERT_TRUE(waitUntilThePageHasDrawnWhatItWasSent()) << "the page never draws its passes";
    const QImage start = canvasAtRest(canvas(), 5000);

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
    ASSERT_TRUE(sarn::test::waitUntilAtRest(threshold, 5000)) << "the list never stops scrolling";
    dragAcross(threshold, 0.85);
    ASSERT_TRUE(runtime.overlayState().isPostEffectEnabled(u"threshold"_s));
    EXPECT_EQ(effects->statusText(), u"4 active"_s);
    QImage thresholded;
    EXPECT_TRUE(canvasSettles(inverted, true, &thresholded)) << "the threshold changes nothing";
    EXPECT_TRUE(sarn::test::waitUntilAtRest(threshold, 5000));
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
    cardSlider = sarn::test::waitForItemAtRest(
        [&] { return findItem(item(u"postEffect:threshold"_s), u"slider"_s); }, 5000);
    ASSERT_TRUE(cardSlider) << "the card never finishes opening";
    m_window->grabWindow().save(u"viewer-post-effects-card.png"_s);
    dragAcross(cardSlider, 0.2);
    QImage slid;
    EXPECT_TRUE(canvasSettles(thresholded, true, &slid)) << "the card's slider changes nothing";

    // The card's order is the order of the passes: threshold before invert is another picture
    // (the card's drag asks for this move), at once, and undoing the move brings the first back.
    const auto order = [&] {
        return m_content->state().session().canvas().controlLayout.itemOrder.value(
            u"Post Effects"_s);
    };
    const QString thresholdKey = u"post-effect-threshold"_s;
    const QString invertKey = u"post-effect-invert"_s;
    m_content->sidebar().arrangement().moveSidebarItem(u"Post Effects"_s, thresholdKey, invertKey);
    ASSERT_LT(order().indexOf(thresholdKey), order().indexOf(invertKey))
        << order().join(u',').toStdString();
    EXPECT_TRUE(canvasSettles(slid, true)) << "the new order does not reach the page";
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_FALSE(order().contains(thresholdKey));
    EXPECT_TRUE(canvasSettles(slid, false)) << "undoing the move";

    // Each undo gives the picture of the step before.
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_TRUE(canvasSettles(thresholded, false)) << "undoing the card's slider";
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_FALSE(runtime.overlayState().isPostEffectEnabled(u"threshold"_s));
    EXPECT_TRUE(canvasSettles(inverted, false)) << "undoing the threshold";
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_FALSE(runtime.overlayState().isPostEffectEnabled(u"invert"_s));
    EXPECT_TRUE(canvasSettles(start, false)) << "undoing the inversion";
}

// The effects cover what the tool's canvas pass cannot: a tool drawn without a canvas (its page's
// elements) and the overlays laid over the tool.
TEST_F(ViewerPostEffects, effectsCoverAToolWithoutACanvasAndTheOverlays)
{
    QTemporaryDir folder;
    const QString documentPath = folder.filePath(u"plain-page.sarn"_s);
    {
        QFile file(documentPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"title": "Plain page", "ratio": "16:9",
            "code": "<body style=\"margin:0\"><div style=\"position:fixed;inset:0;background:linear-gradient(90deg,#e33,#33e)\"></div></body>"})");
    }
    m_content->openSarnFile(QUrl::fromLocalFile(documentPath));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_content->isDocumentRendered(); }, 60000));
    // The page's gradient is on the canvas: red at its left edge.
    const sarn::test::PictureWait drawn = sarn::test::waitForPicture(
        [this] { return canvas(); },
        [](const QImage &shot) {
            const QColor left = shot.pixelColor(4, shot.height() / 2);
            return left.red() > 180 && left.green() < 100 && left.blue() < 100;
        },
        20000);
    ASSERT_TRUE(drawn) << "the canvas does not show the page";
    const QImage start = canvasAtRest(drawn.picture);

    const auto invert = *SarnPostEffectDefinition::fromKey(u"invert"_s);
    m_content->sidebar().setPostEffectEnabled(invert, true);
    QImage inverted;
    EXPECT_TRUE(canvasSettles(start, true, &inverted)) << "the page's elements are not inverted";

    // A red picture over the middle of the stage shows inverted, as cyan.
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(230, 40, 40));
    const QString picturePath = folder.filePath(u"red.png"_s);
    ASSERT_TRUE(picture.save(picturePath));
    ASSERT_TRUE(m_content->overlayTools()->importOverlayMedia({QUrl::fromLocalFile(picturePath)}));
    const auto middle = [&] {
        const QImage shot = regionOf(m_window->grabWindow(), item(u"canvasFrame"_s));
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    };
    QColor seen;
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            seen = middle();
            return seen.red() < 70 && seen.green() > 170 && seen.blue() > 170;
        },
        10000))
        << "the overlay is not inverted: " << seen.name().toStdString();
    m_window->grabWindow().save(u"viewer-post-effects-overlay.png"_s);

    // A still holds the overlay as the canvas shows it.
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    const auto restorePreferences =
        qScopeGuard([&preferences, location = preferences.exportSaveLocationRawValue(),
                     path = preferences.customExportFolderPath(),
                     format = preferences.imageExportFormatRawValue()] {
            preferences.setExportSaveLocationRawValue(location);
            preferences.setCustomExportFolderPath(path);
            preferences.setImageExportFormatRawValue(format);
        });
    preferences.setExportSaveLocationRawValue(u"customFolder"_s);
    preferences.setCustomExportFolderPath(folder.path());
    preferences.setImageExportFormatRawValue(u"png"_s);
    const QStringList before = QDir(folder.path()).entryList({u"*.png"_s}, QDir::Files);
    m_content->capture()->captureStill();
    QString still;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const QString &name : QDir(folder.path()).entryList({u"*.png"_s}, QDir::Files))
                if (!before.contains(name))
                    still = folder.filePath(name);
            return !still.isEmpty() && !m_content->capture()->state()->isStillCapturePending();
        },
        20000))
        << "no still was saved";
    const QImage saved(still);
    const QColor held = saved.pixelColor(saved.width() / 2, saved.height() / 2);
    EXPECT_TRUE(held.red() < 70 && held.green() > 170 && held.blue() > 170)
        << "the still holds the overlay as " << held.name().toStdString();

    // Undoing the picture and the inversion gives the page as it began.
    m_content->commands()->perform(WindowCommand::Undo);
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_FALSE(m_content->state().runtime().overlayState().isPostEffectEnabled(u"invert"_s));
    EXPECT_TRUE(canvasSettles(start, false)) << "undoing the inversion";
}

} // namespace
