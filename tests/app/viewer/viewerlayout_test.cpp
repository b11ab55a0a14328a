// The main window laid out as a new user meets it: menus as wide as their items, the document's
// title in the chrome and the canvas below the menus and beside the sidebar, none of them over
// another, the notice naming its file clear of the window's controls until dismissed, and a
// document without tool code saying so on its canvas. Geometry is read from the window's items.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/editorchrome.h>
#include <app/window/editorlayout.h>
#include <app/window/editortopbar.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <settings/preferencesstore.h>

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
}

// The colour a translucent text is drawn in over an opaque background.
QColor drawnOver(const QColor &text, double opacity, const QColor &background)
{
    const double alpha = text.alphaF() * opacity;
    const auto mixed = [alpha](float over, float under) {
        return alpha * over + (1 - alpha) * under;
    };
    return QColor::fromRgbF(float(mixed(text.redF(), background.redF())),
                            float(mixed(text.greenF(), background.greenF())),
                            float(mixed(text.blueF(), background.blueF())));
}

// The contrast ratio of two opaque colours as the web's accessibility guidelines measure it.
double contrastRatio(const QColor &one, const QColor &other)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const auto relative = [&](const QColor &colour) {
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
               0.0722 * linear(rgb.blueF());
    };
    const double a = relative(one) + 0.05;
    const double b = relative(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

class ViewerLayout : public sarn::test::SharedMainWindowTest
{
protected:
    ~ViewerLayout() override
    {
        SarnPreferencesStore::shared().setAppearanceModeRawValue(m_appearanceBefore);
    }

    QQuickItem *item(const char *name) const
    {
        return sarn::test::windowItem(m_window, QString::fromLatin1(name));
    }

    // Where an item is drawn, in the window.
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The still tool under another name (the title is that name), at a ratio of its own when given
    // one ("4:5" at the poster's 1080 x 1350, "16:9"): the window's layout of a tool of that shape.
    QUrl copyOfStillTool(const QString &name, const QString &ratio = {})
    {
        QJsonObject root = sarn::test::readDocumentObject(sarn::test::stillToolCopy());
        if (!ratio.isEmpty())
            root.insert(u"ratio"_s, ratio);
        if (ratio == u"4:5")
            root.insert(u"resolution"_s, QJsonObject{{u"mode"_s, u"custom"_s},
                                                     {u"width"_s, 1080},
                                                     {u"height"_s, 1350},
                                                     {u"aspectLocked"_s, true},
                                                     {u"previousRatio"_s, u"4/5"_s}});
        return writeFile(name, QJsonDocument(root).toJson());
    }

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "could not write " << name.toStdString();
        return QUrl::fromLocalFile(file.fileName());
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

    // The canvas frame's spring has come to rest where the layout puts it.
    bool canvasHasSettled() const
    {
        const QQuickItem *frame = item("canvasFrame");
        return sarn::test::waitUntil(
            [&] {
                const QRectF target = m_content->layout().canvasFrame();
                return qAbs(frame->x() - target.x()) < 0.5 && qAbs(frame->y() - target.y()) < 0.5 &&
                       qAbs(frame->width() - target.width()) < 0.5 &&
                       qAbs(frame->height() - target.height()) < 0.5;
            },
            10000);
    }

    // Where the menu bar's titles are drawn: every title of it, not only the bar's own measure.
    // Where the menus are: their titles, or the one button they fold into short of room.
    QRectF menuTitlesRect() const
    {
        QQuickItem *menuBar = item("commandMenuBar");
        if (!menuBar->isVisible())
            return sceneRect(item("foldedMenuButton"));
        QRectF drawn = sceneRect(menuBar);
        for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
            QQuickItem *barItem = nullptr;
            QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem),
                                      Q_ARG(int, index));
            if (barItem)
                drawn |= sceneRect(barItem);
        }
        return drawn;
    }

    QTemporaryDir m_folder;
    const QString m_appearanceBefore = SarnPreferencesStore::shared().appearanceModeRawValue();
};

} // namespace

TEST_F(ViewerLayout, sizesEachMenuToItsLongestTitleAndKey)
{
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"still-tool.sarn"_s)));
    QQuickItem *menuBar = item("commandMenuBar");
    ASSERT_TRUE(menuBar);
    // Each menu as the user opens it: a click on its title in the bar.
    QList<std::pair<QQuickItem *, QObject *>> menus;
    for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
        QQuickItem *barItem = nullptr;
        QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem),
                                  Q_ARG(int, index));
        ASSERT_TRUE(barItem);
        menus.append({barItem, barItem->property("menu").value<QObject *>()});
    }
    ASSERT_GE(menus.size(), 5);

    bool sawExport = false;
    for (const auto &[barItem, menu] : menus) {
        ASSERT_TRUE(menu);
        const QString title = menu->property("title").toString();
        SCOPED_TRACE(title.toStdString());
        sawExport |= title == u"Export"_s;
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            barItem->mapToScene({barItem->width() / 2, barItem->height() / 2}).toPoint());
        ASSERT_TRUE(sarn::test::waitUntil([&] { return menu->property("opened").toBool(); }, 5000))
            << menu->property("visible").toBool();
        const int count = menu->property("count").toInt();
        int keyed = 0;
        for (int index = 0; index < count; ++index) {
            QQuickItem *entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry),
                                      Q_ARG(int, index));
            ASSERT_TRUE(entry);
            const QString text = entry->property("text").toString();
            SCOPED_TRACE(text.toStdString());
            // The item has all the room its title and key ask for.
            EXPECT_GE(entry->width() + 0.5, entry->implicitWidth());
            const auto *titleLabel = entry->findChild<QQuickItem *>(u"menuItemTitle"_s);
            const auto *keyLabel = entry->findChild<QQuickItem *>(u"menuItemKey"_s);
            if (!titleLabel)
                continue; // a separator or a submenu's item
            EXPECT_FALSE(titleLabel->property("truncated").toBool());
            if (!keyLabel->isVisible())
                continue;
            ++keyed;
            // The key sits apart from the title, inside the item.
            const QRectF titleRect = sceneRect(titleLabel);
            const QRectF keyRect = sceneRect(keyLabel);
            EXPECT_LE(titleLabel->x() + titleLabel->implicitWidth() + 24, keyLabel->x());
            EXPECT_LE(keyRect.right(), sceneRect(entry).right());
            EXPECT_FALSE(titleRect.intersects(keyRect));
        }
        // The standalone app and the image and video captures carry keys.
        if (title == u"Export"_s) {
            EXPECT_EQ(keyed, 3);
        }
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));
    }
    EXPECT_TRUE(sawExport);
}

// Escape closes a menu with the pointer still on its title: the title goes dark and the bar is
// at rest, so the next title the pointer crosses lights up without opening its menu.
TEST_F(ViewerLayout, aMenuClosedByEscapeLeavesTheBarAtRest)
{
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));
    QQuickItem *menuBar = item("commandMenuBar");
    ASSERT_TRUE(menuBar);
    const auto barItem = [&](int index) {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, found),
                                  Q_ARG(int, index));
        return found;
    };
    QQuickItem *file = barItem(0);
    QQuickItem *edit = barItem(1);
    ASSERT_TRUE(file && edit);
    QObject *fileMenu = file->property("menu").value<QObject *>();
    QObject *editMenu = edit->property("menu").value<QObject *>();
    ASSERT_TRUE(fileMenu && editMenu);
    const auto centre = [](QQuickItem *target) {
        return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseMove(m_window, centre(file));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre(file));
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return fileMenu->property("opened").toBool(); }, 5000));
        EXPECT_TRUE(file->property("highlighted").toBool());
        QTest::keyClick(m_window, Qt::Key_Escape);
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return !fileMenu->property("visible").toBool(); }, 5000));
        EXPECT_FALSE(file->property("highlighted").toBool()) << "the title stayed lit";
    }
    m_window->grabWindow().save(u"viewer-layout-menu-escaped.png"_s);

    // The bar in menu mode would open the Edit menu as the pointer reaches its title.
    QTest::mouseMove(m_window, centre(edit));
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return edit->property("highlighted").toBool(); }, 5000));
    EXPECT_FALSE(editMenu->property("visible").toBool()) << "a menu opened on its own";
}

// The menus follow every change of the command list (an open, a close, a focus change) in place:
// a list whose rows keep their kinds is the same menu with the same items given their new
// entries; only the Open Recent submenu, whose recent files grew, has its items made again.
TEST_F(ViewerLayout, remakesOnlyTheMenuItemsWhoseKindsChanged)
{
    QQuickItem *menuBar = item("commandMenuBar");
    const auto menuTitled = [&](const QString &title) -> QObject * {
        for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
            QObject *menu = nullptr;
            QMetaObject::invokeMethod(
                menuBar, "menuAt", QGenericReturnArgument("QQuickMenu*", &menu), Q_ARG(int, index));
            if (menu && menu->property("title").toString() == title)
                return menu;
        }
        return nullptr;
    };
    const auto entriesOf = [](QObject *menu) {
        QList<QPointer<QQuickItem>> entries;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem *entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry),
                                      Q_ARG(int, index));
            entries << entry;
        }
        return entries;
    };
    const auto itemsOf = [&](QObject *menu) {
        QStringList titles;
        for (const QPointer<QQuickItem> &entry : entriesOf(menu))
            titles << (entry ? entry->property("text").toString() : QString());
        return titles;
    };
    const auto recentSubmenu = [&](QObject *fileMenu) -> QObject * {
        for (int index = 0; index < fileMenu->property("count").toInt(); ++index) {
            QObject *submenu = nullptr;
            QMetaObject::invokeMethod(fileMenu, "menuAt",
                                      QGenericReturnArgument("QQuickMenu*", &submenu),
                                      Q_ARG(int, index));
            if (submenu && submenu->property("title").toString() == u"Open Recent")
                return submenu;
        }
        return nullptr;
    };

    // The shared window's earlier tests may have filled the list to its cap, where one more file
    // keeps the submenu's length and so its items.
    m_content->commands()->perform(WindowCommand::ClearRecentFiles);
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"menus-first.sarn"_s)));
    QPointer<QObject> edit = menuTitled(u"Edit"_s);
    QPointer<QObject> file = menuTitled(u"File"_s);
    ASSERT_TRUE(edit && file);
    const QStringList editItems = itemsOf(edit);
    EXPECT_TRUE(editItems.contains(u"Undo"_s)) << editItems.join(u", "_s).toStdString();
    const QList<QPointer<QQuickItem>> editEntries = entriesOf(edit);
    QPointer<QObject> recent = recentSubmenu(file);
    ASSERT_TRUE(recent);
    const QList<QPointer<QQuickItem>> recentEntries = entriesOf(recent);
    ASSERT_FALSE(recentEntries.isEmpty());

    ASSERT_TRUE(openAndRender(copyOfStillTool(u"menus-second.sarn"_s)));
    EXPECT_EQ(menuTitled(u"Edit"_s), edit.data()) << "the same rows: the same menu";
    EXPECT_EQ(itemsOf(edit), editItems);
    EXPECT_EQ(entriesOf(edit), editEntries) << "and the same items";
    EXPECT_EQ(menuTitled(u"File"_s), file.data()) << "the File menu keeps its rows' kinds";
    ASSERT_EQ(recentSubmenu(file), recent.data());
    for (const QPointer<QQuickItem> &entry : recentEntries)
        EXPECT_TRUE(entry.isNull()) << "a recent file more: the submenu's items are made again";
    QStringList barTitles;
    for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
        QObject *menu = nullptr;
        QMetaObject::invokeMethod(menuBar, "menuAt", QGenericReturnArgument("QQuickMenu*", &menu),
                                  Q_ARG(int, index));
        barTitles << (menu ? menu->property("title").toString() : QString());
    }
    QStringList listTitles;
    for (const QVariant &menu : m_content->menus())
        listTitles << menu.toMap().value(u"title"_s).toString();
    EXPECT_EQ(barTitles, listTitles) << "in the list's order";
    EXPECT_TRUE(itemsOf(recent).join(u'\n').contains(u"menus-second"_s))
        << itemsOf(recent).join(u", "_s).toStdString();
}

// The title sits in the chrome between the menus and the bar's buttons, the canvas below all of
// them and beside the sidebar: for a portrait, a free and a landscape tool, at a roomy size and
// at the editor's least size with a title long enough to run into the menus.
TEST_F(ViewerLayout, keepsTheTitleAndTheCanvasClearOfTheMenusTheControlsAndEachOther)
{
    const struct
    {
        const char *ratio;
        QString fileName;
        bool leastSize;
    } cases[] = {
        {"4:5", u"portrait.sarn"_s, false},
        {"", u"free.sarn"_s, false},
        {"16:9",
         u"a landscape tool with a title long enough to run into the menus and the buttons.sarn"_s,
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.ratio);
        ASSERT_TRUE(openAndRender(copyOfStillTool(row.fileName, QString::fromLatin1(row.ratio))));
        // The window grows for a newly loaded document; the size is set once it has.
        const QSize size = row.leastSize ? m_window->minimumSize() : QSize(1280, 820);
        m_window->resize(size);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return m_window->contentItem()->size() == QSizeF(size); }, 5000))
            << m_window->contentItem()->width() << " x " << m_window->contentItem()->height();
        ASSERT_TRUE(canvasHasSettled());
        // The leading capsule and the title's group spring to their places for the new size;
        // until they are there the title may have no room.
        const EditorTopBarModel &bar = m_content->topBar();
        const QQuickItem *leading = item("leadingCapsule");
        const QQuickItem *titleGroup = item("historyGroup");
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return qAbs(leading->width() - bar.leadingCapsuleWidth()) < 0.5 &&
                       qAbs(titleGroup->x() - bar.historyGroupX()) < 0.5;
            },
            10000))
            << leading->width() << " for " << bar.leadingCapsuleWidth() << ", " << titleGroup->x()
            << " for " << bar.historyGroupX();

        // So does the overlay toolbar's width, as its tools fold under its button: the title
        // has its room once that is done.
        QQuickItem *title = item("documentTitleButton");
        ASSERT_TRUE(title);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return title->isVisible(); }, 10000))
            << "the title has no room: " << sceneRect(item("documentTitleCapsule")).width()
            << " px for it";
        const QRectF titleRect = sceneRect(title);
        const QRectF canvas = sceneRect(item("canvasFrame"));
        const QRectF sidebar = sceneRect(item("controlsSidebar"));
        const struct
        {
            const char *name;
            QRectF rect;
        } barControls[] = {
            {"windowControls", sceneRect(item("windowControls"))},
            {"commandMenuBar", menuTitlesRect()},
            {"topBarButtons", sceneRect(item("topBarButtons"))},
        };
        for (const auto &control : barControls) {
            SCOPED_TRACE(control.name);
            ASSERT_FALSE(control.rect.isEmpty());
            EXPECT_FALSE(titleRect.intersects(control.rect)) << "the title runs into it";
            EXPECT_FALSE(canvas.intersects(control.rect)) << "the canvas covers it";
        }
        EXPECT_FALSE(canvas.intersects(titleRect)) << "the title is drawn over the canvas";
        EXPECT_FALSE(canvas.intersects(sidebar)) << "the canvas covers the sidebar";
        EXPECT_GE(canvas.left(), sidebar.right());
        EXPECT_LE(titleRect.right(), m_window->width())
            << "title " << title->width() << " wide of " << title->implicitWidth();
        // A long title is cut in the middle to fit, never pushed out of the bar.
        if (row.leastSize) {
            EXPECT_TRUE(title->property("contentItem")
                            .value<QQuickItem *>()
                            ->property("truncated")
                            .toBool());
        }
    }
    m_window->grabWindow().save(u"viewer-layout-least-size.png"_s);
}

TEST_F(ViewerLayout, drawsTheTitleAndMenusToReadInEitherAppearance)
{
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"still-tool.sarn"_s)));
    QQuickItem *title = item("documentTitleButton");
    ASSERT_TRUE(title);
    const auto *label = title->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(label);
    for (const QString &appearance : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(appearance.toStdString());
        SarnPreferencesStore::shared().setAppearanceModeRawValue(appearance);
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return !item("loadingSurface")->isVisible(); }, 10000));
        const QColor text = label->property("color").value<QColor>();
        EXPECT_EQ(text.rgba(), m_content->chrome().chromeTextColor().rgba());
        // The bar stands on the window's own colour: the title must stand out from it.
        EXPECT_GT(qAbs(luminance(text) - luminance(m_window->color())), 0.5)
            << "title " << text.name().toStdString() << " on "
            << m_window->color().name().toStdString();
        m_window->grabWindow().save(u"viewer-layout-"_s + appearance + u".png"_s);
    }
}

TEST_F(ViewerLayout, drawsTheHomeTitleToReadInEitherAppearance)
{
    QQuickItem *title = item("homeNavCreateTitle");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->isVisible());
    for (const QString &appearance : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(appearance.toStdString());
        SarnPreferencesStore::shared().setAppearanceModeRawValue(appearance);
        const bool light = appearance == u"light";
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return (luminance(m_window->color()) > 0.5) == light; }, 10000));
        const QColor drawn = drawnOver(title->property("color").value<QColor>(), title->opacity(),
                                       m_window->color());
        // What body text needs (4.5:1); the title is larger, so this is to spare.
        EXPECT_GE(contrastRatio(drawn, m_window->color()), 4.5)
            << "title drawn as " << drawn.name().toStdString() << " on "
            << m_window->color().name().toStdString();
        m_window->grabWindow().save(u"viewer-layout-home-"_s + appearance + u".png"_s);
    }
}

TEST_F(ViewerLayout, showsAnErrorNamingItsFileClearOfTheControlsUntilDismissed)
{
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));
    QQuickItem *notice = item("errorNotice");
    ASSERT_TRUE(notice);
    const auto shown = [&] { return notice->isVisible() && notice->opacity() > 0.99; };
    const auto gone = [&] { return !notice->isVisible(); };
    const auto noticeText = [&](const char *name) {
        return notice->findChild<QQuickItem *>(QString::fromLatin1(name))
            ->property("text")
            .toString();
    };

    // A file that is no session, on the home screen.
    m_content->openSarnFile(writeFile(u"broken.sarn"_s, "[1, 2]"));
    ASSERT_TRUE(sarn::test::waitUntil(shown, 10000));
    EXPECT_EQ(noticeText("errorNoticeFile"), u"broken.sarn"_s);
    // It says what is wrong with the file, under a title that names the kind.
    EXPECT_EQ(noticeText("errorNoticeTitle"), u"Not a Sarn session"_s);
    EXPECT_EQ(noticeText("errorNoticeMessage"),
              u"This file doesn't look like a Sarn session: its JSON is a list, not an object."_s);
    EXPECT_TRUE(m_content->errorNotice()->isError());
    m_window->grabWindow().save(u"viewer-layout-notice.png"_s);
    for (const char *control : {"windowControls", "commandMenuBar"}) {
        SCOPED_TRACE(control);
        EXPECT_FALSE(sceneRect(notice).intersects(sceneRect(item(control))));
    }

    // Its close button dismisses it.
    QQuickItem *close = item("errorNoticeClose");
    ASSERT_TRUE(close);
    QTest::mouseClick(m_window, Qt::LeftButton, {},
                      close->mapToScene({close->width() / 2, close->height() / 2}).toPoint());
    EXPECT_TRUE(sarn::test::waitUntil(gone, 5000)) << "the close button left the notice";

    // Over the editor it names the open document and keeps clear of the bar and the sidebar;
    // Escape dismisses it.
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"still-tool.sarn"_s)));
    m_content->errorNotice()->presentErrorNotice(u"The tool could not be shown."_s);
    ASSERT_TRUE(sarn::test::waitUntil(shown, 5000));
    EXPECT_EQ(noticeText("errorNoticeFile"), u"still-tool.sarn"_s);
    for (const char *control : {"windowControls", "commandMenuBar", "documentTitleButton",
                                "topBarButtons", "controlsSidebar"}) {
        SCOPED_TRACE(control);
        EXPECT_FALSE(sceneRect(notice).intersects(sceneRect(item(control))));
    }
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil(gone, 5000)) << "Escape left the notice";
    EXPECT_FALSE(m_content->isSarnFullscreen());
}

TEST_F(ViewerLayout, saysOnTheCanvasWhenADocumentHasNoToolCode)
{
    QQuickItem *message = item("emptyCanvasMessage");
    ASSERT_TRUE(message);
    const struct
    {
        QString fileName;
        QByteArray text;
    } cases[] = {
        {u"empty-object.sarn"_s, "{}"},
        {u"empty-history.sarn"_s, R"({"title": "Nothing yet", "history": []})"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.fileName.toStdString());
        const QUrl url = writeFile(row.fileName, row.text);
        ASSERT_TRUE(openAndRender(url)) << "the document did not stay open";
        EXPECT_TRUE(sarn::test::waitUntil([&] { return message->isVisible(); }, 5000));
        EXPECT_EQ(m_content->chrome().emptyCanvasMessage(), EditorChrome::noToolCodeMessage());
        EXPECT_FALSE(m_content->errorNotice()->isShown())
            << m_content->errorNotice()->message().toStdString();
        // The message is on the canvas, not hidden under the loading surface.
        EXPECT_TRUE(
            sarn::test::waitUntil([&] { return !item("loadingSurface")->isVisible(); }, 10000));
        EXPECT_EQ(sceneRect(message), sceneRect(item("canvasFrame")));
        m_window->grabWindow().save(u"viewer-layout-empty.png"_s);
    }

    // A document with code shows its canvas.
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"still-tool.sarn"_s)));
    EXPECT_FALSE(message->isVisible());
}

// A window left smaller than the home's least size (the editor's own is lower) grows to it about
// its centre when the document closes, so the home is never cut.
TEST_F(ViewerLayout, theWindowGrowsAboutItsCentreToTheLeastSizeOfWhatItShows)
{
    ASSERT_TRUE(openAndRender(copyOfStillTool(u"small-window.sarn"_s)));
    const QRect before = m_window->geometry();
    m_window->resize(m_window->minimumSize());
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_window->contentItem()->size() == QSizeF(m_window->minimumSize()); }, 5000));
    const QSize home(int(SarnMainWindowSettings::homeMinWidth),
                     int(SarnMainWindowSettings::homeMinHeight));
    ASSERT_TRUE(m_window->width() < home.width() || m_window->height() < home.height())
        << "the editor's least size " << m_window->width() << " x " << m_window->height()
        << " is no smaller than the home's";
    const QPoint centre = m_window->geometry().center();

    m_content->topBar().back();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_content->hasDocument(); }, 10000));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return m_window->width() >= home.width() && m_window->height() >= home.height(); },
        5000))
        << "the home is cut: the window stays " << m_window->width() << " x " << m_window->height();
    EXPECT_LE((m_window->geometry().center() - centre).manhattanLength(), 2)
        << "the window did not grow about its centre";
    QQuickItem *homeView = item("homeView");
    ASSERT_TRUE(homeView);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return homeView->width() >= home.width() && homeView->height() >= home.height(); },
        5000))
        << "the home is " << homeView->width() << " x " << homeView->height();
    m_window->setGeometry(before);
}
