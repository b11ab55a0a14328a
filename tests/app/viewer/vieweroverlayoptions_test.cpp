// The floating overlay options panel in the real window: presented for a selected text overlay
// it hangs at the overlay, a drag of its Opacity slider with the mouse is one undo step and lands
// in the overlay state, its Size slider changes the font size, and Escape or a click outside
// closes it (the click still reaching what it was meant for). Its Font, Weight, Blend and Fit
// menus apply a choice made with the mouse or the keys as one undo step; the panel hides what
// lies beneath it and its menus take the app's dark appearance. The panel is shot for a text and
// an image overlay as viewer-overlay-options-*.png in this folder.
#include "../window/overlayreporting.h"
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/overlays/overlayoptionspanel.h>
#include <app/window/editorsidebar.h>
#include <app/window/gridbadge.h>
#include <app/window/mainwindowstate.h>
#include <chrome/chromemetrics.h>
#include <editor/canvas/overlayselection.h>
#include <editor/session/editoroverlays.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <settings/preferencesstore.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// One transparent pixel.
constexpr auto pixelDataURL = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ"
                              "AAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

class ViewerOverlayOptions : public sarn::test::SharedMainWindowTest
{
protected:
    ViewerOverlayOptions() { SarnPreferencesStore::shared().setGridIsVisible(false); }
    ~ViewerOverlayOptions() override { SarnPreferencesStore::shared().setGridIsVisible(false); }

    MainWindowState &state() const { return m_content->state(); }
    NativeOverlayOptionsPanel &panel() const { return *m_content->overlayOptions(); }
    qsizetype undoDepth() const { return state().undoModel().undoStack().size(); }

    QQuickItem *item(const QString &name, QQuickItem *root = nullptr) const
    {
        return sarn::test::findItem(root ? root : m_window->contentItem(), name);
    }

    // The page reports a selection: the overlay, where it is drawn, and the options it asks for.
    void present(const QString &id, const QString &kind)
    {
        const auto render =
            state().session().canvas().measuredRenderSize.value_or(SarnRenderSize{800, 450});
        state().session().setOverlaySelection({id, kind});
        sarn::test::reportOverlayAnchor(state(), SarnOverlayUIRuntimeEvent::AnchorRect{
                                                     render.width * 0.3, render.height * 0.4,
                                                     render.width * 0.2, render.height * 0.1});
        state().overlayPopovers().setOptionsPresented(true);
    }

    QQuickItem *shownPanel() const
    {
        QQuickItem *found = nullptr;
        sarn::test::waitUntil(
            [&] {
                found = item(u"overlayOptionsPanel"_s);
                return found && found->isVisible() && found->width() > 0 &&
                       found->parentItem()->isVisible();
            },
            10000);
        return found;
    }

    QPoint pointIn(QQuickItem *target, double fractionX) const
    {
        return target->mapToScene({target->width() * fractionX, target->height() / 2}).toPoint();
    }

    // The panel's region of a window shot.
    void shoot(QQuickItem *shownPanel, const QString &file)
    {
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return !sarn::test::regionOf(m_window->grabWindow(), shownPanel).isNull(); },
            5000));
        const QImage shot = sarn::test::regionOf(m_window->grabWindow(), shownPanel);
        EXPECT_TRUE(shot.save(file));
    }

    // The mean lightness, 0 to 1, of a picture.
    static double lightness(const QImage &picture)
    {
        double sum = 0;
        qsizetype count = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2, ++count)
                sum += picture.pixelColor(x, y).lightnessF();
        return count ? sum / double(count) : 0;
    }

    // The largest difference of one channel between two pictures of one size.
    static int largestDifference(const QImage &a, const QImage &b)
    {
        int largest = a.size() == b.size() ? 0 : 255;
        for (int y = 0; largest < 255 && y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y);
                const QColor q = b.pixelColor(x, y);
                largest =
                    std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
            }
        return largest;
    }

    QJsonObject selectedOverlay() const
    {
        return sarn::nativeOverlayObject(*state().session().overlaySelection().id,
                                         *state().session().overlaySelection().kind,
                                         state().runtime().overlayState())
            .value_or(QJsonObject());
    }
};

TEST_F(ViewerOverlayOptions, dragsAndChoicesEditTheSelectedOverlayAndOutsideInputClosesThePanel)
{
    openStillTool();
    EditorOverlays &overlays = m_content->state().session().overlays();
    overlays.applyOverlayState(
        state().runtime().overlayState().addingTextOverlay().addingImageOverlay(
            u"image/png"_s, u"image"_s, 1, 1, QString::fromLatin1(pixelDataURL)));
    const SarnOverlayState added = state().runtime().overlayState();
    const QString textID = added.textOverlayObjects().last().toObject().value(u"id"_s).toString();
    const QString imageID = added.imageOverlayObjects().last().toObject().value(u"id"_s).toString();

    present(textID, u"text"_s);
    QQuickItem *shown = shownPanel();
    ASSERT_TRUE(shown) << "the panel never showed";
    EXPECT_EQ(shown->size(), QSizeF(336, 500));
    // Hung from the overlay's anchor, inside the window.
    const QRectF frame = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
    EXPECT_TRUE(QRectF(0, 0, m_window->width(), m_window->height()).contains(frame));
    EXPECT_EQ(frame, panel().contentFrame());
    ASSERT_TRUE(item(u"fontFamilyRow"_s, shown)) << "a text overlay shows the text options";
    EXPECT_FALSE(item(u"cornerRadiusSlider"_s, shown)->isVisible());
    shoot(shown, u"viewer-overlay-options-text.png"_s);

    // A drag of the Opacity slider from its right end to a third: one undo step.
    QQuickItem *opacity = item(u"slider"_s, item(u"opacitySlider"_s, shown));
    ASSERT_TRUE(opacity);
    const qsizetype depth = undoDepth();
    QTest::mousePress(m_window, Qt::LeftButton, {}, pointIn(opacity, 0.95));
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(m_window, pointIn(opacity, 0.95 - step * 0.05), 20);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, pointIn(opacity, 0.35));
    EXPECT_EQ(undoDepth(), depth + 1) << "the drag's ticks were steps of their own";
    const double written = selectedOverlay().value(u"opacity"_s).toDouble(-1);
    EXPECT_GT(written, 0.15);
    EXPECT_LT(written, 0.55);
    EXPECT_NEAR(written * 100, std::round(written * 100), 1e-9)
        << "the slider moves in whole percents";
    EXPECT_EQ(panel().opacityValue(), written * 100);
    EXPECT_TRUE(panel().isPresented()) << "a drag in the panel keeps it open";

    // The Size slider: a press near its left end makes the text small.
    QQuickItem *size = item(u"slider"_s, item(u"fontSizeSlider"_s, shown));
    ASSERT_TRUE(size);
    const double sizeBefore = selectedOverlay().value(u"fontSize"_s).toDouble();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, pointIn(size, 0.05));
    const double sizeAfter = selectedOverlay().value(u"fontSize"_s).toDouble();
    EXPECT_NE(sizeAfter, sizeBefore);
    EXPECT_LT(sizeAfter, 0.05);
    EXPECT_EQ(undoDepth(), depth + 2);

    // Escape closes it, the panel keeping the key to itself.
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !panel().isPresented(); }, 5000));
    EXPECT_FALSE(state().overlayPopovers().isOptionsPresented());
    EXPECT_EQ(state().session().overlaySelection().id, textID) << "closing keeps the selection";

    // A click outside closes it, and the click still lands: here on the grid badge.
    present(textID, u"text"_s);
    ASSERT_TRUE(shownPanel());
    QQuickItem *gridBadge = item(u"gridBadge"_s);
    ASSERT_TRUE(gridBadge);
    // Where the badge rests once it has come in under the canvas.
    ASSERT_TRUE(sarn::test::waitUntilAtRest(gridBadge, 10000)) << "the badge never comes to rest";
    ASSERT_FALSE(m_content->gridBadge()->isPresented());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, pointIn(gridBadge, 0.5));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !panel().isPresented(); }, 5000));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return m_content->gridBadge()->isPresented(); }, 5000))
        << "the click that closed the panel never reached the badge";
    QTest::keyClick(m_window, Qt::Key_Escape);

    // An image overlay's options, shot too; undo takes the drag back.
    present(imageID, u"image"_s);
    shown = shownPanel();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return shown->height() == 292; }, 5000));
    EXPECT_TRUE(item(u"fitRow"_s, shown)->isVisible());
    EXPECT_TRUE(item(u"cornerRadiusSlider"_s, shown)->isVisible());
    shoot(shown, u"viewer-overlay-options-image.png"_s);
    m_content->commands()->perform(WindowCommand::Undo);
    m_content->commands()->perform(WindowCommand::Undo);
    state().session().setOverlaySelection({textID, u"text"_s});
    EXPECT_EQ(selectedOverlay().value(u"opacity"_s).toDouble(), 1);
}

struct MenuChoiceCase
{
    const char *row;
    const char *kind;
    bool byKeys;
};

TEST_F(ViewerOverlayOptions, theMenusApplyAChoiceAsOneUndoStepAndDrawInTheAppsAppearance)
{
    const QString appearance = SarnPreferencesStore::shared().appearanceModeRawValue();
    const auto restore =
        qScopeGuard([&] { SarnPreferencesStore::shared().setAppearanceModeRawValue(appearance); });
    SarnPreferencesStore::shared().setAppearanceModeRawValue(u"dark"_s);
    openStillTool();
    EditorOverlays &overlays = m_content->state().session().overlays();
    overlays.applyOverlayState(
        state().runtime().overlayState().addingTextOverlay().addingImageOverlay(
            u"image/png"_s, u"image"_s, 1, 1, QString::fromLatin1(pixelDataURL)));
    const SarnOverlayState added = state().runtime().overlayState();
    const QString textID = added.textOverlayObjects().last().toObject().value(u"id"_s).toString();
    const QString imageID = added.imageOverlayObjects().last().toObject().value(u"id"_s).toString();

    const MenuChoiceCase cases[] = {
        {"fontFamilyRow", "text", false},
        {"fontWeightRow", "text", true},
        {"blendRow", "text", false},
        {"fitRow", "image", true},
    };
    for (const MenuChoiceCase &row : cases) {
        SCOPED_TRACE(row.row);
        const QString kind = QString::fromLatin1(row.kind);
        present(kind == u"text" ? textID : imageID, kind);
        QQuickItem *shown = shownPanel();
        ASSERT_TRUE(shown);
        QQuickItem *picker = item(QString::fromLatin1(row.row), shown);
        ASSERT_TRUE(picker);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return picker->isVisible(); }, 5000));

        const QJsonObject before = selectedOverlay();
        const qsizetype depth = undoDepth();
        const QVariantList options = picker->property("options").toList();
        const QString current = picker->property("selection").toString();
        ASSERT_GE(options.size(), 2);
        qsizetype at = 0;
        while (at < options.size() &&
               options.at(at).toMap().value(u"value"_s).toString() != current)
            ++at;
        ASSERT_LT(at, options.size()) << "the current choice is not among the options";

        sarn::test::click(m_window, item(u"pickerRowArea"_s, picker));
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return picker->property("isMenuOpen").toBool(); }, 5000));
        // The keys walk down from the current entry (up from the last); the mouse takes the
        // entry above it (below the first).
        const qsizetype next =
            row.byKeys ? (at + 1 < options.size() ? at + 1 : at - 1) : (at > 0 ? at - 1 : at + 1);
        const QString chosen = options.at(next).toMap().value(u"value"_s).toString();
        if (row.byKeys) {
            QTest::keyClick(m_window, next > at ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(m_window, Qt::Key_Return);
        } else {
            QQuickItem *entry = item(u"pickerOption:"_s + QString::number(next));
            ASSERT_TRUE(entry) << "no entry " << next;
            sarn::test::click(m_window, entry);
        }

        EXPECT_TRUE(sarn::test::waitUntil(
            [&] { return picker->property("selection").toString() == chosen; }, 5000))
            << "the choice of " << chosen.toStdString() << " never reached the overlay";
        EXPECT_NE(selectedOverlay(), before);
        EXPECT_EQ(undoDepth(), depth + 1);
        EXPECT_TRUE(
            sarn::test::waitUntil([&] { return !picker->property("isMenuOpen").toBool(); }, 5000));

        m_content->commands()->perform(WindowCommand::Undo);
        EXPECT_EQ(selectedOverlay(), before) << "undo did not take the choice back";
        QTest::keyClick(m_window, Qt::Key_Escape);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return !panel().isPresented(); }, 5000));
    }

    // In the dark appearance the panel and its menus are dark.
    present(textID, u"text"_s);
    QQuickItem *shown = shownPanel();
    ASSERT_TRUE(shown);
    QQuickItem *blend = item(u"blendRow"_s, shown);
    sarn::test::click(m_window, item(u"pickerRowArea"_s, blend));
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return blend->property("isMenuOpen").toBool(); }, 5000));
    QQuickItem *menuSurface = item(u"optionMenuBackground"_s);
    ASSERT_TRUE(menuSurface);
    ASSERT_TRUE(sarn::test::settled(m_window, menuSurface));
    const QImage withMenu = m_window->grabWindow();
    EXPECT_LT(lightness(sarn::test::regionOf(withMenu, menuSurface)), 0.35)
        << "the menu is light in the dark appearance";
    EXPECT_LT(lightness(sarn::test::regionOf(withMenu, shown)), 0.35);
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !blend->property("isMenuOpen").toBool(); }, 5000));

    // The panel hides what lies beneath it: without the canvas under it, its margin beside the
    // controls looks the same. A frosted panel shows a blur of it where effects run.
    if (!sarn::glassUsesEffects(m_window->rendererInterface()->graphicsApi(), false)) {
        QQuickItem *canvas = item(u"canvasFrame"_s);
        ASSERT_TRUE(canvas);
        // The margin left of the controls, where it lies over the canvas.
        const QRectF inPanel = shown->mapRectToScene(QRectF(4, 24, 10, shown->height() - 48))
                                   .intersected(canvas->mapRectToScene(
                                       QRectF(0, 0, canvas->width(), canvas->height())));
        ASSERT_GE(inPanel.height(), 40) << "the panel's margin does not lie over the canvas";
        const auto margin = [&] {
            const QImage shot = m_window->grabWindow();
            const qreal ratio = shot.devicePixelRatio();
            return shot.copy(
                QRectF(inPanel.topLeft() * ratio, inPanel.size() * ratio).toAlignedRect());
        };
        const QImage overCanvas = margin();
        canvas->setVisible(false);
        ASSERT_TRUE(sarn::test::settled(m_window, shown));
        const QImage overWindow = margin();
        canvas->setVisible(true);
        EXPECT_LE(largestDifference(overCanvas, overWindow), 2) << "the canvas shows through";
    }
}

} // namespace
