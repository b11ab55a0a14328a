// The badges under the canvas in the real window: a custom render resolution set through the
// resolution popover lays the page out at that size and Auto gives the view's size back; the grid
// badge shows the grid, its popover's stepper adds columns, and the window draws them over the
// tool.
// The window shots with each popover open are saved as viewer-badges-*.png in this folder.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/gridbadge.h>
#include <app/window/mainwindowstate.h>
#include <app/window/resolutionbadge.h>
#include <runtime/engine/rendererwebengine.h>
#include <runtime/rendererview/rendererview.h>
#include <settings/preferencesstore.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class ViewerBadges : public sarn::test::SharedMainWindowTest
{
protected:
    ViewerBadges() { resetGrid(); }
    ~ViewerBadges() override { resetGrid(); }

    // The grid as a new user meets it: hidden, 3 % margin, 40 % opacity, one cell.
    static void resetGrid()
    {
        SarnPreferencesStore &store = SarnPreferencesStore::shared();
        store.setGridIsVisible(false);
        store.setGridMarginPercent(3);
        store.setGridOpacityPercent(40);
        store.setGridColumns(1);
        store.setGridRows(1);
    }

    QQuickItem *item(const QString &name) const
    {
        return sarn::test::findItem(m_window->contentItem(), name);
    }

    // Waits for an item of that name to show (popup contents appear only when it opens).
    QQuickItem *shownItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        sarn::test::waitUntil(
            [&] {
                found = item(name);
                return found && found->isVisible() && found->width() > 0;
            },
            10000);
        return found;
    }

    void click(QQuickItem *target)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    // Types into a field as the user does: a click into it, all of it selected, the new text.
    void typeInto(QQuickItem *field, const QString &text)
    {
        click(field);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return field->hasActiveFocus(); }, 5000));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
    }

    // The page's own size, in its layout pixels.
    QSize pageSize()
    {
        const QVariantMap size =
            pageValue(u"({width: window.innerWidth, height: window.innerHeight})"_s).toMap();
        return {size.value(u"width"_s).toInt(), size.value(u"height"_s).toInt()};
    }

    bool openAndRender(const QUrl &url)
    {
        m_content->openSarnFile(url);
        return sarn::test::waitUntil(
            [&] {
                const auto &document = m_content->state().session().document();
                return document && document->url == url && m_content->isDocumentRendered();
            },
            60000);
    }

    QTemporaryDir m_folder;
};

TEST_F(ViewerBadges, aCustomResolutionFromThePopoverLaysThePageOutAtItUntilAutoIsChosen)
{
    // A free tool at the automatic size drawn on a 2D canvas, still between edits: the shader
    // sample at a custom size under software GL could keep its page from answering for the
    // watch's eight seconds on a loaded machine, which ended the page mid-case.
    openStillTool();
    ResolutionBadge *badge = m_content->resolutionBadge();
    QQuickItem *sizePill = shownItem(u"resolutionBadge"_s);
    ASSERT_TRUE(sizePill) << "the badge never learnt the render size";
    const QSize automatic = pageSize();
    ASSERT_GT(automatic.width(), 1);
    EXPECT_EQ(badge->sizeText(),
              u"%1x%2px"_s.arg(m_content->state().session().canvas().measuredRenderSize->width)
                  .arg(m_content->state().session().canvas().measuredRenderSize->height));

    click(sizePill);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return badge->isPresented(); }, 5000));
    QQuickItem *width = shownItem(u"resolutionWidthField"_s);
    QQuickItem *height = shownItem(u"resolutionHeightField"_s);
    QQuickItem *apply = shownItem(u"resolutionApply"_s);
    ASSERT_TRUE(width && height && apply);
    EXPECT_FALSE(apply->isEnabled()) << "nothing to apply yet";

    // Free sides, then 800 × 600, applied with Return.
    ResolutionDrafts *drafts = badge->drafts();
    if (drafts->isLocked())
        click(shownItem(u"resolutionLock"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !drafts->isLocked(); }, 5000));
    typeInto(width, u"800"_s);
    typeInto(height, u"600"_s);
    EXPECT_EQ(width->property("text").toString(), u"800"_s);
    EXPECT_EQ(height->property("text").toString(), u"600"_s);
    EXPECT_TRUE(drafts->isCustom()) << "typing chooses Custom";
    EXPECT_TRUE(apply->isEnabled());

    // Over the limit the field shows the limit and the notice says so.
    typeInto(width, u"5000"_s);
    EXPECT_EQ(width->property("text").toString(), u"4000"_s);
    EXPECT_TRUE(shownItem(u"resolutionLimitNotice"_s));
    typeInto(width, u"800"_s);
    QTest::keyClick(m_window, Qt::Key_Return);

    const SarnRenderResolution applied(SarnRenderResolution::Mode::Custom, 800, 600, false);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().session().canvas().renderResolution.customOutputSize() ==
                   applied.customOutputSize();
        },
        5000));
    EXPECT_FALSE(m_content->state().session().canvas().renderResolution.aspectLocked);
    EXPECT_EQ(badge->sizeText(), u"800x600px"_s);
    EXPECT_TRUE(badge->isPresented()) << "applying keeps the popover open";
    EXPECT_FALSE(apply->isEnabled());
    // The page is laid out at the custom size and scaled into the canvas frame.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return pageSize() == QSize(800, 600); }, 10000))
        << pageSize().width() << "x" << pageSize().height();
    m_window->grabWindow().save(u"viewer-badges-resolution.png"_s);

    // Auto gives the page the size of its view again, at once, and one undo step brings the
    // custom size back.
    click(shownItem(u"resolutionModeAuto"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().session().canvas().renderResolution.mode ==
                   SarnRenderResolution::Mode::Auto;
        },
        5000));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return pageSize() == automatic; }, 10000))
        << pageSize().width() << "x" << pageSize().height();
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(m_content->state().session().canvas().renderResolution.customOutputSize(),
              applied.customOutputSize());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return pageSize() == QSize(800, 600); }, 10000));

    // Escape closes the popover and the badge hears of it.
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !badge->isPresented(); }, 5000));
}

TEST_F(ViewerBadges, theGridBadgeShowsTheGridAndTheWindowDrawsItsColumns)
{
    // A still black tool, so the grid's red is all the red there is.
    const QString path = m_folder.filePath(u"black.sarn"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"title": "Black", "ratio": "16:9",
        "code": "<body style=\"margin:0;background:#000\"></body>"})");
    file.close();
    ASSERT_TRUE(openAndRender(QUrl::fromLocalFile(path)));
    GridBadge *grid = m_content->gridBadge();
    QQuickItem *frame = shownItem(u"canvasFrame"_s);
    ASSERT_TRUE(frame);

    // How many rows of the canvas's upper half show the grid's first column line (at a third
    // of the frame inside the 3 % margin): its red, blended into the black tool.
    const int checkedRows = int(frame->height() / 2) - int(frame->height() / 10);
    const auto linedRows = [&] {
        const QImage shot = sarn::test::regionOf(m_window->grabWindow(), frame);
        const int lineX = qRound(shot.width() * (0.03 + 0.94 / 3));
        int rows = 0;
        for (int y = shot.height() / 10; y < shot.height() / 2; ++y) {
            bool red = false;
            for (int x = lineX - 3; x <= lineX + 3; ++x) {
                const QColor c = shot.pixelColor(x, y);
                red |= c.red() > 30 && c.red() > 3 * c.green() && c.blue() < 20;
            }
            rows += red;
        }
        return rows;
    };
    const QString gridState = u"document.documentElement.dataset.sarnNativeGrid || ''"_s;
    EXPECT_EQ(linedRows(), 0);

    click(shownItem(u"gridBadge"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return grid->isPresented(); }, 5000));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(SarnPreferencesStore::shared().gridIsVisible());
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return pageValue(gridState).toString() == u"visible"_s; }, 10000));

    // Two more columns from the stepper, as the user clicks it.
    QQuickItem *more = shownItem(u"gridColumnsIncrement"_s);
    click(more);
    click(more);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return grid->columns() == 3; }, 5000));
    EXPECT_EQ(SarnPreferencesStore::shared().gridColumns(), 3);
    QQuickItem *columnsValue = shownItem(u"gridColumnsValue"_s);
    ASSERT_TRUE(columnsValue);
    EXPECT_EQ(columnsValue->property("text").toString(), u"3"_s);
    // The window draws the lines over the canvas, outside the page.
    QQuickItem *gridLayer = shownItem(u"canvasGrid"_s);
    ASSERT_TRUE(gridLayer);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            QList<QQuickItem *> lines;
            sarn::test::collectItems(gridLayer, u"canvasGridColumnLine"_s, lines);
            return lines.size() == 2;
        },
        10000));
    // Drawn: the line runs down the black tool.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return linedRows() > checkedRows * 9 / 10; }, 10000))
        << linedRows() << " of " << checkedRows;
    m_window->grabWindow().save(u"viewer-badges-grid.png"_s);

    // The switch hides it and leaves the popover open; the page takes the grid away.
    click(shownItem(u"gridShowSwitch"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !grid->isVisible(); }, 5000));
    EXPECT_TRUE(grid->isPresented());
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return pageValue(gridState).toString() == u"hidden"_s; }, 10000));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return linedRows() == 0; }, 10000)) << linedRows();
    // The grid is no edit of the document.
    EXPECT_FALSE(m_content->hasUnsavedEdits());
}

} // namespace
