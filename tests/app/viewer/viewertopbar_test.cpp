// The editor's top bar in the real window: the version history selector switches the canvas to
// another saved version, the share and display menus offer what exists and show the rest
// disabled, and the bar with its open popover is saved as viewer-top-bar*.png for a look by eye.
#include "support/eventloopwait.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/documents/documentinfo.h>
#include <app/documents/webexportsheet.h>
#include <app/overlays/overlaytools.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/editortopbar.h>
#include <app/window/historyversionlist.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowpresentation.h>
#include <chrome/windowcontrols.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <runtime/editorruntime.h>
#include <support/quickitems.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::collectItems;

using sarn::test::regionOf;

class ViewerTopBar : public sarn::test::SharedMainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return sarn::test::windowItem(m_window, name); }

    void click(const QQuickItem *target)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    // How much redder than green the canvas is on average: the shader's versions differ in
    // palette (a green aurora, a brown marble).
    double warmth() const
    {
        const QImage canvas = regionOf(m_window->grabWindow(), item(u"canvasFrame"_s));
        double sum = 0;
        int samples = 0;
        for (int y = 0; y < canvas.height(); y += 6)
            for (int x = 0; x < canvas.width(); x += 6, ++samples) {
                const QColor c = canvas.pixelColor(x, y);
                sum += c.red() - c.green();
            }
        return samples ? sum / samples : 0;
    }

    // The Manage Controls sheet comes with its key, and goes again.
    void expectCtrlEOpensManageControls(const char *when)
    {
        ManageControlsModel &manage = *m_content->manageControls();
        QTest::keyClick(m_window, Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return manage.isPresented(); }, 5000))
            << "Ctrl+E does nothing " << when;
        manage.dismiss();
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                const QObject *sheet = m_window->findChild<QObject *>(u"manageControlsSheet"_s);
                return !manage.isPresented() && (!sheet || !sheet->property("visible").toBool());
            },
            5000));
    }

    // The saved top bar, and whatever popover hangs below it.
    void saveTopBarShot(const QString &name, double height)
    {
        const QImage shot = m_window->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        shot.copy(QRectF(0, 0, m_window->width() * ratio, height * ratio).toRect()).save(name);
    }
};

} // namespace

TEST_F(ViewerTopBar, switchesTheCanvasToAnotherVersionThroughTheHistorySelector)
{
    openSample(u"shader-flow"_s);
    QQuickItem *selector = item(u"versionHistorySelector"_s);
    ASSERT_TRUE(selector);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return selector->isVisible(); }, 5000));
    const HistoryVersionList &versions = *m_content->topBar().versions();
    ASSERT_GE(versions.count(), 2);
    EXPECT_EQ(item(u"versionCapsuleText"_s)->property("text").toString(), versions.capsuleText());
    // The shown version is green.
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !item(u"loadingSurface"_s)->isVisible(); }, 10000));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return warmth() < -8; }, 20000))
        << "the aurora is not drawn: " << warmth();

    // The list opens below the capsule, with the active version marked and the others
    // selectable.
    click(item(u"versionHistoryButton"_s));
    QQuickItem *list = item(u"versionList"_s);
    ASSERT_TRUE(list);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return list->isVisible(); }, 5000));
    EXPECT_GT(list->mapToScene({0, 0}).y(), selector->mapToScene({0, selector->height()}).y());
    const QString active =
        m_content->state().session().document()->session.activeHistoryVersionID.value_or(QString());
    QQuickItem *marble = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            QList<QQuickItem *> rows;
            collectItems(list, u"versionRowSelect"_s, rows);
            for (QQuickItem *select : rows)
                if (select->parentItem()->property("versionID").toString() == u"marble"_s)
                    marble = select;
            return marble && marble->isVisible();
        },
        5000));
    ASSERT_NE(active, u"marble"_s);
    EXPECT_TRUE(sarn::test::waitUntilAtRest(marble, 5000)) << "the list never comes to rest";
    saveTopBarShot(u"viewer-top-bar-versions.png"_s, 84 + list->height() + 80);

    click(marble);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !list->isVisible(); }, 5000))
        << "the list stays open after a choice";
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->session.activeHistoryVersionID == u"marble"_s &&
                   m_content->isDocumentRendered();
        },
        60000))
        << "the chosen version was not made active and rendered";
    EXPECT_EQ(item(u"versionCapsuleText"_s)->property("text").toString(), u"2/3"_s);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return warmth() > 4; }, 20000))
        << "the canvas does not show the marble: " << warmth();
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    saveTopBarShot(u"viewer-top-bar.png"_s, 84);
}

TEST_F(ViewerTopBar, offersFullScreenProjectionAndTheWebExportsAndTheUnbuiltFlowsDisabled)
{
    openStillTool();
    QQuickItem *display = item(u"displayButton"_s);
    ASSERT_TRUE(display && display->isVisible());
    click(display);
    QQuickItem *fullscreen = item(u"fullscreenRow"_s);
    ASSERT_TRUE(fullscreen);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return fullscreen->isVisible(); }, 5000));
    EXPECT_TRUE(sarn::test::waitUntilAtRest(fullscreen, 5000)) << "the menu never comes to rest";
    saveTopBarShot(u"viewer-top-bar-display.png"_s, 84 + 160);
    // One display: nothing to cast to, shown but unavailable; projection mode is offered.
    int disabledRows = 0;
    for (QQuickItem *row : fullscreen->parentItem()->childItems())
        disabledRows += row->isVisible() && row->property("available").isValid() &&
                        !row->property("available").toBool();
    EXPECT_EQ(disabledRows, 1);
    EXPECT_TRUE(item(u"projectionModeRow"_s)->property("available").toBool());

    ASSERT_TRUE(fullscreen->property("available").toBool());
    click(fullscreen);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return m_content->isSarnFullscreen(); }, 5000));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !fullscreen->isVisible(); }, 5000))
        << "the menu stays open over the full screen";
    m_content->exitCommand();
    EXPECT_TRUE(sarn::test::waitUntil([&] { return m_window->visibility() != QWindow::FullScreen; },
                                      10000));

    // The share menu offers the web and standalone exports; the rows whose flows do not exist yet
    // are unavailable.
    click(item(u"shareExportButton"_s));
    QQuickItem *shareMenu = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (QObject *popup : m_window->findChildren<QObject *>(u"shareExportMenu"_s))
                if (popup->property("opened").toBool())
                    shareMenu = popup->property("contentItem").value<QQuickItem *>();
            return shareMenu != nullptr;
        },
        5000));
    int rows = 0;
    QQuickItem *htmlRow = nullptr;
    for (QQuickItem *row : shareMenu->childItems()) {
        ++rows;
        const QString title = row->property("title").toString();
        const bool isBuilt = title == u"Export HTML" || title == u"Export React" ||
                             title == u"Export Standalone App";
        EXPECT_EQ(row->property("available").toBool(), isBuilt) << title.toStdString();
        if (title == u"Export HTML")
            htmlRow = row;
    }
    EXPECT_EQ(rows, 4);
    // Its HTML row opens the web export sheet.
    ASSERT_TRUE(htmlRow);
    click(htmlRow);
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return m_content->webExportSheet()->isPresented(); }, 5000));
    EXPECT_EQ(m_content->webExportSheet()->title(), u"Export HTML"_s);
    m_content->webExportSheet()->cancel();
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return !m_content->webExportSheet()->isPresented(); }, 5000));
}

TEST_F(ViewerTopBar, hangsTheDocumentInfoPopoverUnderTheTitleThatShowsIt)
{
    openStillTool();
    QQuickItem *sidebarTitle = item(u"fileInfoButton"_s);
    QQuickItem *sidebar = item(u"controlsSidebar"_s);
    QQuickItem *barTitle = item(u"documentTitleCapsule"_s);
    ASSERT_TRUE(sidebarTitle && sidebar && barTitle);
    const auto sceneRect = [](const QQuickItem *target) {
        return target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    };
    const auto popoverRect = [&]() -> std::optional<QRectF> {
        QQuickItem *field = item(u"documentInfoName"_s);
        if (!field || !field->isVisible())
            return std::nullopt;
        return sceneRect(field);
    };

    // With the sidebar shown: below the sidebar header's title, inside the sidebar's width.
    m_content->presentDocumentInfo();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return popoverRect().has_value(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"documentInfoName"_s), 5000))
        << "the popover never comes to rest";
    const QRectF underSidebar = *popoverRect();
    const QRectF sidebarRect = sceneRect(sidebar);
    EXPECT_GT(underSidebar.top(), sceneRect(sidebarTitle).bottom());
    EXPECT_GT(underSidebar.center().x(), sidebarRect.left());
    EXPECT_LT(underSidebar.center().x(), sidebarRect.right());
    m_window->grabWindow().save(u"viewer-top-bar-document-info.png"_s);
    m_content->documentInfo()->cancel();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !popoverRect(); }, 5000));

    // With the sidebar shown, a click on the top bar's title hangs it under that title, not
    // under the sidebar's.
    ASSERT_TRUE(barTitle->isVisible());
    click(item(u"documentTitleButton"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return popoverRect().has_value(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"documentInfoName"_s), 5000))
        << "the popover never comes to rest";
    EXPECT_GT(popoverRect()->top(), sceneRect(barTitle).bottom());
    EXPECT_NEAR(popoverRect()->center().x(), sceneRect(barTitle).center().x(), 40);
    m_window->grabWindow().save(u"viewer-top-bar-document-info-from-the-bar.png"_s);
    m_content->documentInfo()->cancel();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !popoverRect(); }, 5000));

    // With the sidebar hidden: below the top bar's title capsule.
    m_content->toggleSidebar();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !sidebar->isVisible(); }, 5000));
    m_content->presentDocumentInfo();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return popoverRect().has_value(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"documentInfoName"_s), 5000))
        << "the popover never comes to rest";
    const QRectF titleRect = sceneRect(barTitle);
    EXPECT_GT(popoverRect()->top(), titleRect.bottom());
    EXPECT_NEAR(popoverRect()->center().x(), titleRect.center().x(), 40);
    m_content->documentInfo()->cancel();
    m_content->toggleSidebar();
}

// A title of one letter still has its capsule, and the capsule still opens the info popover.
TEST_F(ViewerTopBar, aOneLetterTitleKeepsItsCapsuleAndTheWayToTheInfoPopover)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"r.sarn"_s);
    ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), path));
    m_content->openSarnFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_content->isDocumentRendered(); }, 60000));
    QQuickItem *capsule = item(u"documentTitleCapsule"_s);
    QQuickItem *title = item(u"documentTitleButton"_s);
    ASSERT_TRUE(capsule && title);
    EXPECT_EQ(title->property("text").toString(), u"r"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return capsule->isVisible(); }, 5000))
        << "the capsule is " << capsule->width() << " wide";
    EXPECT_GE(capsule->width(), title->width());
    click(title);
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return m_content->documentInfo()->isPresented(); }, 5000));
    m_content->documentInfo()->cancel();
}

// The popover hangs over the sidebar's cards: their titles never show through its labels. The
// panel reads the same whether the sidebar beneath it is drawn or not.
TEST_F(ViewerTopBar, theDocumentInfoPopoverHidesTheSidebarBeneathIt)
{
    openStillTool();
    QQuickItem *sidebar = item(u"controlsSidebar"_s);
    ASSERT_TRUE(sidebar);
    m_content->presentDocumentInfo();
    QQuickItem *panel = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return (panel = item(u"documentInfoPanel"_s)) && panel->isVisible(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(panel, 5000)) << "the popover never comes in";
    const QRectF panelRect = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QRectF sidebarRect =
        sidebar->mapRectToScene(QRectF(0, 0, sidebar->width(), sidebar->height()));
    // The column of the labels, inside the border, where it lies over the sidebar.
    const QRectF labels =
        QRectF(panelRect.left() + 3, panelRect.top() + 3, 18 + 54, panelRect.height() - 6)
            .intersected(sidebarRect);
    ASSERT_GT(labels.width(), 40);
    const auto shot = [&] {
        const QImage window = m_window->grabWindow();
        const qreal ratio = window.devicePixelRatio();
        return window.copy(QRectF(labels.topLeft() * ratio, labels.size() * ratio).toRect());
    };
    const QImage overCards = shot();
    sidebar->setOpacity(0);
    ASSERT_TRUE(sarn::test::waitUntilAtRest(sidebar, 5000));
    ASSERT_EQ(sidebar->opacity(), 0);
    const QImage overNothing = shot();
    sidebar->setOpacity(1);
    ASSERT_EQ(overCards.size(), overNothing.size());
    int largest = 0;
    for (int y = 0; y < overCards.height(); ++y)
        for (int x = 0; x < overCards.width(); ++x) {
            const QColor a = overCards.pixelColor(x, y);
            const QColor b = overNothing.pixelColor(x, y);
            largest = std::max({largest, std::abs(a.red() - b.red()),
                                std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    overCards.save(u"viewer-top-bar-document-info-labels.png"_s);
    EXPECT_LE(largest, 2) << "what lies beneath the popover shows through it";
    m_content->documentInfo()->cancel();
}

TEST_F(ViewerTopBar, showsTheSavePillWhileALibrarySaveRunsAndTurnsSharingOffMeanwhile)
{
    openStillCopyOf(u"shader-flow"_s);
    QQuickItem *share = item(u"shareExportButton"_s);
    ASSERT_TRUE(share && share->isEnabled());
    AccountSaveProgress &progress = m_content->accountSaveProgress();
    // The "Saved" of the last document's picture, written into its file as it opened, goes by
    // itself once its time is up.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !progress.hasPhase(); }, 5000));
    EXPECT_FALSE(item(u"saveProgressPill"_s));

    // As the cloud flows hold it: busy from start to end, a phase at a time.
    progress.setIsSavingMySarn(true);
    progress.setPhase(AccountSaveProgressPhase::SavingToMySarns);
    QQuickItem *pill = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return (pill = item(u"saveProgressPill"_s)) && pill->isVisible(); }, 5000));
    EXPECT_EQ(item(u"saveProgressTitle"_s)->property("text").toString(),
              u"Saving to My Sarns..."_s);
    EXPECT_FALSE(share->isEnabled());
    // The pill stands after the history selector, in the bar, once it has come in.
    ASSERT_TRUE(sarn::test::waitUntilAtRest(pill, 5000)) << "the pill never comes to rest";
    QQuickItem *selector = item(u"versionHistorySelector"_s);
    ASSERT_TRUE(selector && selector->isVisible());
    EXPECT_GE(pill->mapToScene({0, 0}).x(), selector->mapToScene({selector->width(), 0}).x());
    saveTopBarShot(u"viewer-top-bar-save-pill.png"_s, 84);

    // "Saved" shows briefly, then the pill goes.
    progress.setPhase(AccountSaveProgressPhase::Saved);
    EXPECT_FALSE(share->isEnabled()) << "the menu came back before the flow ended";
    progress.setIsSavingMySarn(false);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            const QQuickItem *title = item(u"saveProgressTitle"_s);
            return title && title->property("text").toString() == u"Saved"_s;
        },
        2000));
    EXPECT_TRUE(share->isEnabled());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !item(u"saveProgressPill"_s); }, 5000));
}

// At the least size the window allows, pinned or not, with the overlay tools collapsed and
// expanded, the bar's clusters lie side by side within the window and every button of the bar
// takes a press (one that slides away before its release, so nothing is done); the tools that
// have no room in the bar hang below their button. Pinning the sidebar raises the least width,
// and the window grows to it.
TEST_F(ViewerTopBar, atItsLeastSizeEveryClusterHasItsPlaceAndEveryButtonTakesAPress)
{
    openSample(u"shader-flow"_s);
    const QSize original = m_window->size();
    WindowPresentation &presentation = m_content->state().presentation();
    OverlayTools &tools = *m_content->overlayTools();
    EditorTopBarModel &bar = m_content->topBar();

    const auto sceneRect = [](const QQuickItem *target) {
        return target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    };
    // Shown: visible and drawn, up to the window.
    const auto shown = [](const QQuickItem *target) {
        qreal opacity = 1;
        for (const QQuickItem *at = target; at; at = at->parentItem())
            opacity *= at->opacity();
        return target && target->isVisible() && opacity > 0.5;
    };
    // The pointer comes to the button first: unpinned, the leading capsule floats in only under
    // it.
    // The press slides off below the button, where the floating capsule stays.
    const auto takesAPress = [&](QQuickItem *button) {
        const bool wasShown = shown(button);
        const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
        QTest::mouseMove(m_window, centre.toPoint());
        if (!wasShown) {
            sarn::test::waitUntil([&] { return shown(button); }, 5000);
            sarn::test::waitUntilAtRest(button, 5000);
        }
        QTest::mousePress(m_window, Qt::LeftButton, {}, centre.toPoint());
        const bool pressed =
            sarn::test::waitUntil([&] { return button->property("pressed").toBool(); }, 2000);
        const QPoint away = (centre + QPointF(0, 50)).toPoint();
        QTest::mouseMove(m_window, away);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, away);
        return pressed;
    };

    for (const bool pinned : {true, false}) {
        if (presentation.isSidebarPinnedOpen() != pinned)
            bar.toggleSidebar();
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return m_window->minimumWidth() >= int(std::ceil(bar.minimumBarWidth())); },
            5000))
            << "the window's least width " << m_window->minimumWidth() << ", the bar's "
            << bar.minimumBarWidth();
        m_window->resize(m_window->minimumSize());
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return qAbs(item(u"editorTopBar"_s)->width() - m_window->width()) < 1; }, 5000));
        for (const bool expanded : {false, true}) {
            SCOPED_TRACE((pinned ? "pinned, " : "unpinned, ") +
                         std::string(expanded ? "expanded" : "collapsed"));
            if (tools.isToolbarExpanded() != expanded)
                tools.toggleExpanded();
            // Unpinned, the leading capsule floats in while the pointer is at the window's
            // corner.
            QTest::mouseMove(m_window, QPoint(40, 30));
            ASSERT_TRUE(
                sarn::test::waitUntil([&] { return shown(item(u"leadingCapsule"_s)); }, 5000));
            QList<QQuickItem *> clusters;
            for (const QString &name :
                 {u"leadingCapsule"_s, u"documentTitleCapsule"_s, u"versionHistorySelector"_s,
                  u"overlayToolbar"_s, u"captureToolbar"_s, u"topBarButtons"_s}) {
                QQuickItem *cluster = item(name);
                ASSERT_TRUE(cluster) << name.toStdString();
                if (cluster->isVisible()) {
                    ASSERT_TRUE(sarn::test::waitUntilAtRest(cluster, 10000)) << name.toStdString();
                }
                if (shown(cluster))
                    clusters.append(cluster);
            }
            QStringList names;
            for (const QQuickItem *cluster : clusters)
                names << cluster->objectName();
            for (const QString &needed : {u"leadingCapsule"_s, u"overlayToolbar"_s,
                                          u"captureToolbar"_s, u"topBarButtons"_s})
                EXPECT_TRUE(names.contains(needed))
                    << needed.toStdString()
                    << " is out of reach; shown: " << names.join(u", "_s).toStdString();
            // The document's info: the sidebar's header opens it while the sidebar shows, the
            // bar's title otherwise; the history, beside a pinned sidebar.
            EXPECT_TRUE(pinned || names.contains(u"documentTitleCapsule"_s));
            EXPECT_EQ(names.contains(u"versionHistorySelector"_s), pinned);
            for (qsizetype i = 0; i < clusters.size(); ++i) {
                const QRectF one = sceneRect(clusters.at(i));
                EXPECT_GE(one.left(), 0) << names.at(i).toStdString();
                EXPECT_LE(one.right(), m_window->width()) << names.at(i).toStdString();
                for (qsizetype j = i + 1; j < clusters.size(); ++j)
                    EXPECT_FALSE(one.intersects(sceneRect(clusters.at(j))))
                        << names.at(i).toStdString() << " overlaps " << names.at(j).toStdString();
            }

            QStringList buttons{u"backButton"_s,
                                bar.collapsesMenus() ? u"foldedMenuButton"_s : QString(),
                                u"reloadButton"_s,
                                u"toggleSidebarButton"_s,
                                u"overlayToolbarExpandButton"_s,
                                u"stillCaptureButton"_s,
                                u"recordButton"_s,
                                u"shareExportButton"_s,
                                u"displayButton"_s};
            if (!pinned)
                buttons << u"documentTitleButton"_s;
            if (expanded)
                buttons << u"addImageOverlayButton"_s << u"addTextOverlayButton"_s
                        << u"overlayLayersButton"_s << u"postEffectsButton"_s;
            buttons.removeAll(QString());
            if (expanded) {
                // Inline or hanging below the toolbar's button, the tools come to rest.
                ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"overlayLayersButton"_s), 10000));
                EXPECT_EQ(sceneRect(item(u"overlayLayersButton"_s)).top() >
                              sceneRect(item(u"overlayToolbar"_s)).bottom(),
                          bar.hangsOverlayTools());
            }
            for (const QString &name : std::as_const(buttons)) {
                // The bar's own (the sidebar's header has a back button too), else where it
                // hangs.
                QQuickItem *button = sarn::test::findItem(item(u"editorTopBar"_s), name);
                if (!button)
                    button = item(name);
                ASSERT_TRUE(button) << name.toStdString();
                EXPECT_TRUE(shown(button)) << name.toStdString() << " is hidden";
                const QRectF place = sceneRect(button);
                EXPECT_TRUE(QRectF(0, 0, m_window->width(), m_window->height()).contains(place))
                    << name.toStdString() << " lies outside the window";
                EXPECT_TRUE(takesAPress(button)) << name.toStdString() << " takes no press";
            }
            // Escape closes the topmost popover only: the layers over the hanging tools, then
            // the tools themselves.
            if (expanded && bar.hangsOverlayTools()) {
                m_window->requestActivate();
                ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
                // The hanging tools stay as long as the inline ones do: the window's keys work
                // beside them too.
                expectCtrlEOpensManageControls("while the tools hang");
                ASSERT_TRUE(tools.isToolbarExpanded());
                click(item(u"overlayLayersButton"_s));
                ASSERT_TRUE(
                    sarn::test::waitUntil([&] { return tools.isLayersPopoverPresented(); }, 5000));
                QTest::keyClick(m_window, Qt::Key_Escape);
                ASSERT_TRUE(
                    sarn::test::waitUntil([&] { return !tools.isLayersPopoverPresented(); }, 5000))
                    << "Escape leaves the layers open";
                EXPECT_TRUE(tools.isToolbarExpanded()) << "Escape folded the tools with the layers";
                // Once the layers are gone from the window.
                const QObject *layers = m_window->findChild<QObject *>(u"overlayLayersPopup"_s);
                ASSERT_TRUE(layers);
                ASSERT_TRUE(sarn::test::waitUntil(
                    [&] { return !layers->property("visible").toBool(); }, 5000));
                QTest::keyClick(m_window, Qt::Key_Escape);
                EXPECT_TRUE(sarn::test::waitUntil([&] { return !tools.isToolbarExpanded(); }, 5000))
                    << "Escape leaves the hanging tools";
                // Folded away, the shelf hands the keys back.
                const QObject *shelf = m_window->findChild<QObject *>(u"overlayToolsShelf"_s);
                ASSERT_TRUE(shelf);
                ASSERT_TRUE(sarn::test::waitUntil(
                    [&] { return !shelf->property("visible").toBool(); }, 5000));
                expectCtrlEOpensManageControls("once the hanging tools are folded");
            }
        }
        if (tools.isToolbarExpanded())
            tools.toggleExpanded();
    }
    // Unpinned at its least width, the window grows to the pinned bar's once the sidebar is
    // pinned again.
    const int unpinnedWidth = m_window->width();
    bar.toggleSidebar();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_window->width() >= std::ceil(bar.minimumBarWidth()); }, 5000))
        << "the window stays " << m_window->width() << " wide for a bar of "
        << bar.minimumBarWidth();
    EXPECT_GT(m_window->width(), unpinnedWidth);
    EXPECT_EQ(m_window->width(), m_window->minimumWidth());
    m_window->resize(original);
}

// A double click on the bar's empty part maximises the window, as a title bar's does, and
// another gives it back its size.
// The share and display menus close with Escape, whatever has the keyboard.
TEST_F(ViewerTopBar, escapeClosesTheOpenMenuOfTheBar)
{
    openSample(u"shader-flow"_s);
    // The keys go to the window the user is in.
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
    for (const QString &name : {u"shareExportButton"_s, u"displayButton"_s}) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem *button = sarn::test::findItem(item(u"editorTopBar"_s), name);
        ASSERT_TRUE(button);
        click(button);
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return button->property("isActive").toBool(); }, 5000))
            << "the menu did not open";
        QTest::keyClick(m_window, Qt::Key_Escape);
        EXPECT_TRUE(
            sarn::test::waitUntil([&] { return !button->property("isActive").toBool(); }, 5000))
            << "Escape leaves the menu open";
    }
}

TEST_F(ViewerTopBar, aDoubleClickOnTheBarZoomsTheWindowAndAnotherGivesItsSizeBack)
{
    openSample(u"shader-flow"_s);
    QQuickItem *topBar = item(u"editorTopBar"_s);
    QQuickItem *capture = item(u"captureToolbar"_s);
    ASSERT_TRUE(topBar && capture && sarn::test::waitUntilAtRest(capture, 10000));
    // Above the capsules (12 from the top) and below the window's resize band (6), over no
    // canvas.
    const QPointF empty(m_window->width() / 2.0, 9);
    ASSERT_TRUE(sarn::dragRegionTakesPress(topBar->mapFromScene(empty), topBar->size(), {},
                                           topBar->property("canvasRect").toRectF()))
        << "the point is no empty part of the bar";
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, empty.toPoint());
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return m_window->windowStates().testFlag(Qt::WindowMaximized); }, 5000))
        << "the window is not maximised";
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, empty.toPoint());
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return !m_window->windowStates().testFlag(Qt::WindowMaximized); }, 5000));
    if (m_window->windowStates().testFlag(Qt::WindowMaximized))
        m_window->showNormal();
}
