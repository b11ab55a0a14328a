// The settings window in the real application: opened from the Edit menu, each category chosen
// with the mouse, the appearance and the editor background changing the open main window at
// once, a capture folder picked through the folder panel and a still that lands there, every
// choice found again by a window opened afterwards, and the About window with this build's
// version. Each section is shot in both appearances as viewer-settings-*.png.
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/settingswindow/aboutpanel.h>
#include <app/settingswindow/settingswindow.h>
#include <app/shell/appappearance.h>
#include <app/window/editorchrome.h>
#include <app/window/editorsidebar.h>
#include <app/window/sidebarratiotypography.h>
#include <buildsettings.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace viewersettings_test {

using sarn::test::findItem;

// The first visible item under the root whose text is `text` (a button, a menu entry).
QQuickItem *itemWithText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = itemWithText(child, text))
            return found;
    return nullptr;
}

bool isDarkColour(const QColor &colour)
{
    return colour.lightness() < 128;
}

class ViewerSettings : public sarn::test::MainWindowTest
{
protected:
    void SetUp() override
    {
        SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
        preferences.setAppearanceModeRawValue(u"light"_s);
        preferences.setEditorBackgroundModeRawValue(u"default"_s);
        preferences.setExportSaveLocationRawValue(u"askEachTime"_s);
        preferences.setCustomExportFolderPath({});
        preferences.setImageExportFormatRawValue(u"png"_s);
        SarnAppAppearance::shared();
    }

    void TearDown() override
    {
        for (QQuickWindow *window : {settingsWindow(), aboutWindow()})
            if (window)
                window->close();
    }

    static QQuickWindow *settingsWindow() { return SarnSettingsWindow::shared().window().window(); }
    static QQuickWindow *aboutWindow() { return SarnAboutPanel::shared().window().window(); }

    static bool settled(QQuickWindow *window, const QQuickItem *target)
    {
        return sarn::test::settled(window, target);
    }

    static void click(QQuickWindow *window, const QQuickItem *target)
    {
        sarn::test::click(window, target);
    }

    QQuickItem *settingsItem(const QString &name) const
    {
        return settingsWindow() ? findItem(settingsWindow()->contentItem(), name) : nullptr;
    }

    // Opens the menu of the bar with that title and clicks its entry, as a person would.
    void chooseMenuEntry(const QString &menuTitle, const QString &entryTitle)
    {
        QQuickItem *menuBar = findItem(m_window->contentItem(), u"commandMenuBar"_s);
        ASSERT_TRUE(menuBar);
        for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
            QQuickItem *barItem = nullptr;
            QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem),
                                      Q_ARG(int, index));
            QObject *menu = barItem ? barItem->property("menu").value<QObject *>() : nullptr;
            if (!menu || menu->property("title").toString() != menuTitle)
                continue;
            click(m_window, barItem);
            ASSERT_TRUE(
                sarn::test::waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
            QQuickItem *entry = nullptr;
            for (int at = 0; at < menu->property("count").toInt() && !entry; ++at) {
                QQuickItem *candidate = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, candidate),
                                          Q_ARG(int, at));
                if (candidate && candidate->property("text").toString() == entryTitle)
                    entry = candidate;
            }
            ASSERT_TRUE(entry) << "no entry " << entryTitle.toStdString();
            ASSERT_TRUE(entry->isEnabled()) << entryTitle.toStdString();
            click(m_window, entry);
            return;
        }
        FAIL() << "no menu " << menuTitle.toStdString();
    }

    void chooseCategory(const QString &rawValue)
    {
        click(settingsWindow(), settingsItem(u"settingsCategory_"_s + rawValue));
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return SarnSettingsWindow::shared().selectedCategory() == rawValue; }, 5000));
    }

    void shoot(QQuickWindow *window, const QString &name) const
    {
        window->grabWindow().save(
            QDir::current().filePath(u"viewer-settings-"_s + name + u".png"_s));
    }

    QTemporaryDir m_folders;
};

TEST_F(ViewerSettings, everyChoiceReachesTheOpenWindowAndIsKept)
{
    openStillTool();
    m_content->sidebar().ratioTypography().applyCustomRenderResolution(320, 180, false);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));

    chooseMenuEntry(u"Edit"_s, u"Settings..."_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [] { return settingsWindow() && settingsWindow()->isExposed(); }, 10000))
        << "the settings window did not open";
    EXPECT_EQ(settingsWindow()->title(), u"Settings"_s);
    EXPECT_EQ(settingsWindow()->width(), 640);
    EXPECT_EQ(SarnSettingsWindow::shared().selectedCategory(), u"appearance"_s);

    // Each category in each appearance, chosen with the mouse and shot.
    const QStringList categories{u"appearance"_s, u"captureAndFiles"_s, u"controls"_s, u"update"_s};
    const QHash<QString, QString> sections{{u"appearance"_s, u"appearanceSection"_s},
                                           {u"captureAndFiles"_s, u"captureFilesSection"_s},
                                           {u"controls"_s, u"controlsSection"_s},
                                           {u"update"_s, u"updateSection"_s}};
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        chooseCategory(u"appearance"_s);
        const QColor before = m_window->color();
        const QColor settingsBefore = settingsWindow()->color();
        click(settingsWindow(), settingsItem(u"segment_"_s + mode));
        EXPECT_EQ(SarnPreferencesStore::shared().appearanceModeRawValue(), mode);
        const bool dark = mode == u"dark"_s;
        EXPECT_EQ(isDarkColour(m_window->color()), dark) << "the main window follows";
        EXPECT_EQ(isDarkColour(settingsWindow()->color()), dark) << "the settings window follows";
        if (dark) {
            EXPECT_NE(m_window->color(), before);
            EXPECT_NE(settingsWindow()->color(), settingsBefore);
            const QImage shot = m_window->grabWindow();
            EXPECT_TRUE(isDarkColour(shot.pixelColor(shot.width() - 3, shot.height() / 2)))
                << "the window's own pixels turned dark";
        }
        for (const QString &category : categories) {
            SCOPED_TRACE(category.toStdString());
            chooseCategory(category);
            ASSERT_TRUE(sarn::test::waitUntil(
                [&] { return settingsItem(sections[category]) != nullptr; }, 5000));
            shoot(settingsWindow(), category + u'-' + mode);
        }
    }

    // The editor background: the window behind the canvas takes the gray at once.
    chooseCategory(u"appearance"_s);
    click(settingsWindow(), settingsItem(u"editorBackgroundSwatch_gray"_s));
    EXPECT_EQ(SarnPreferencesStore::shared().editorBackgroundModeRawValue(), u"gray"_s);
    EXPECT_EQ(m_window->color(), QColor(0x73, 0x75, 0x7a));
    // Seen at the window's top corner, clear of the bar and of the canvas's shadow.
    const QImage grayShot = m_window->grabWindow();
    EXPECT_EQ(grayShot.pixelColor(grayShot.width() - 3, 3), QColor(0x73, 0x75, 0x7a));
    // The custom swatch opens its colour picker.
    click(settingsWindow(), settingsItem(u"editorBackgroundSwatch_custom"_s));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return SarnSettingsWindow::shared().appearance()->isColorPickerPresented(); }, 5000));
    shoot(settingsWindow(), u"custom-colour"_s);
    QTest::keyClick(settingsWindow(), Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return !SarnSettingsWindow::shared().appearance()->isColorPickerPresented(); },
        5000));
    click(settingsWindow(), settingsItem(u"editorBackgroundSwatch_gray"_s));

    // The capture folder, through the save location picker and the folder panel.
    chooseCategory(u"captureAndFiles"_s);
    QQuickItem *locations = settingsItem(u"saveLocationPicker"_s);
    click(settingsWindow(), locations);
    QQuickItem *custom = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return (custom = itemWithText(settingsWindow()->contentItem(), u"Custom folder"_s)) &&
                   custom != locations;
        },
        5000));
    click(settingsWindow(), custom);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return SarnPreferencesStore::shared().exportSaveLocationRawValue() == u"customFolder"_s;
        },
        5000));
    QQuickItem *folderRow = settingsItem(u"customFolderRow"_s);
    ASSERT_TRUE(folderRow && folderRow->isVisible());
    const QString captures = m_folders.filePath(u"captures"_s);
    ASSERT_TRUE(QDir().mkpath(captures));
    click(settingsWindow(), settingsItem(u"chooseCustomFolderButton"_s));
    QObject *panel = settingsWindow()->findChild<QObject *>(u"customFolderPanel"_s);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return panel->property("visible").toBool(); }, 5000));
    panel->setProperty("currentFolder", QUrl::fromLocalFile(m_folders.path()));
    panel->setProperty("selectedFolder", QUrl::fromLocalFile(captures));
    QQuickItem *useFolder = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return (useFolder = itemWithText(settingsWindow()->contentItem(), u"Use Folder"_s));
        },
        5000));
    shoot(settingsWindow(), u"folder-panel"_s);
    click(settingsWindow(), useFolder);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return SarnPreferencesStore::shared().customExportFolderPath() == captures; }, 5000));
    const QQuickItem *detail = findItem(folderRow, u"settingsRowDetail"_s);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->property("text").toString(), captures);
    click(settingsWindow(), settingsItem(u"segment_jpeg"_s));
    EXPECT_EQ(SarnPreferencesStore::shared().imageExportFormatRawValue(), u"jpeg"_s);
    shoot(settingsWindow(), u"capture-folder"_s);

    // The next still goes there, as a JPEG.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QQuickItem *still = findItem(m_window->contentItem(), u"stillCaptureButton"_s);
    ASSERT_TRUE(still && still->isEnabled());
    click(m_window, still);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return !m_content->capture()->state()->isStillCapturePending() &&
                   !QDir(captures).entryList(QDir::Files).isEmpty();
        },
        20000))
        << "the still did not land in the chosen folder";
    const QStringList stills = QDir(captures).entryList(QDir::Files);
    ASSERT_EQ(stills.size(), 1);
    EXPECT_EQ(QFileInfo(stills.first()).suffix(), u"jpg"_s);
    EXPECT_EQ(QImageReader(QDir(captures).filePath(stills.first())).format(), "jpeg");

    // A window opened afterwards, over the same stored preferences, finds every choice.
    {
        ContentView reopened(SarnPreferencesStore::shared(),
                             SarnStandaloneRuntime::bundledConfiguration());
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQuickWindow *window = sarn::loadMainWindow(engine, reopened);
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(isDarkColour(window->color())) << "the dark appearance";
        reopened.openSarnFile(QUrl::fromLocalFile(sarn::test::stillToolCopy()));
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] { return window->color() == QColor(0x73, 0x75, 0x7a); }, 30000))
            << "the gray editor background";
        window->close();
    }
    const SarnPreferencesStore stored(&SarnPreferencesStore::shared().settings());
    EXPECT_EQ(stored.appearanceModeRawValue(), u"dark"_s);
    EXPECT_EQ(stored.editorBackgroundModeRawValue(), u"gray"_s);
    EXPECT_EQ(stored.exportSaveLocationRawValue(), u"customFolder"_s);
    EXPECT_EQ(stored.customExportFolderPath(), captures);
    EXPECT_EQ(stored.imageExportFormatRawValue(), u"jpeg"_s);

    // Closed and opened again from its key, the window opens on Appearance with the choices.
    settingsWindow()->close();
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(sarn::test::waitUntil([] { return settingsWindow()->isExposed(); }, 10000));
    EXPECT_EQ(SarnSettingsWindow::shared().selectedCategory(), u"appearance"_s);
    EXPECT_TRUE(settingsItem(u"segment_dark"_s)->property("checked").toBool());
}

TEST_F(ViewerSettings, captureSettingsOpenOnTheirSectionAndAboutShowsThisBuild)
{
    openStillTool();
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    chooseMenuEntry(u"Export"_s, u"Export Settings..."_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [] { return settingsWindow() && settingsWindow()->isExposed(); }, 10000));
    EXPECT_EQ(SarnSettingsWindow::shared().selectedCategory(), u"captureAndFiles"_s);
    EXPECT_TRUE(settingsItem(u"captureFilesSection"_s));

    // The capture toolbar's own "Capture Settings..." raises the same window on that section.
    chooseCategory(u"update"_s);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QQuickItem *toolbar = findItem(m_window->contentItem(), u"captureToolbar"_s);
    ASSERT_TRUE(toolbar && settled(m_window, toolbar));
    const QPoint onToolbar =
        toolbar->mapToScene({toolbar->width() / 2, toolbar->height() / 2}).toPoint();
    QTest::mouseMove(m_window, onToolbar);
    QTest::mouseClick(m_window, Qt::RightButton, {}, onToolbar);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            row = findItem(m_window->contentItem(), u"captureSettingsRow"_s);
            return row && row->isVisible() && row->isEnabled();
        },
        5000));
    click(m_window, row);
    ASSERT_TRUE(sarn::test::waitUntil(
        [] { return SarnSettingsWindow::shared().selectedCategory() == u"captureAndFiles"_s; },
        5000));
    EXPECT_TRUE(settingsWindow()->isVisible());
    settingsWindow()->close();

    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    chooseMenuEntry(u"Help"_s, u"About Sarn.Kelm"_s);
    ASSERT_TRUE(
        sarn::test::waitUntil([] { return aboutWindow() && aboutWindow()->isExposed(); }, 10000));
    const QQuickItem *version = findItem(aboutWindow()->contentItem(), u"aboutVersion"_s);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->property("text").toString(),
              u"Version "_s + QString::fromUtf8(SARN_VERSION) + u" ("_s +
                  QString::fromUtf8(SARN_BUILD_VERSION) + u')');
    EXPECT_EQ(findItem(aboutWindow()->contentItem(), u"aboutName"_s)->property("text").toString(),
              u"Sarn.Kelm"_s);
    EXPECT_GT(findItem(aboutWindow()->contentItem(), u"aboutIcon"_s)->property("status").toInt(),
              0);
    shoot(aboutWindow(), u"about"_s);
}

TEST_F(ViewerSettings, opensClearOfTheWindowsMenusAndEscapeClosesItAfterAnotherWindowHadFocus)
{
    m_window->setPosition(40, 30);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(sarn::test::waitUntil(
        [] { return settingsWindow() && settingsWindow()->isExposed(); }, 10000));
    QQuickItem *menus = findItem(m_window->contentItem(), u"commandMenuBar"_s);
    ASSERT_TRUE(menus);
    const QRect menuBar(m_window->mapToGlobal(menus->mapToScene({0, 0}).toPoint()),
                        menus->size().toSize());
    const QRect settings = settingsWindow()->geometry();
    EXPECT_FALSE(settings.intersects(menuBar)) << "over the menus";
    EXPECT_GE(settings.top(), m_window->y() + 80) << "over the top bar";
    EXPECT_LE(std::abs(settings.center().x() - m_window->geometry().center().x()), 1);

    // Away to the main window and back: Escape still closes it.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    settingsWindow()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow()));
    QTest::keyClick(settingsWindow(), Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([] { return !settingsWindow()->isVisible(); }, 5000));

    // Opened again from the main window, after a picker of its own had the key.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(sarn::test::waitUntil([] { return settingsWindow()->isExposed(); }, 10000));
    click(settingsWindow(), settingsItem(u"editorBackgroundSwatch_custom"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return SarnSettingsWindow::shared().appearance()->isColorPickerPresented(); }, 5000));
    QTest::keyClick(settingsWindow(), Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !SarnSettingsWindow::shared().appearance()->isColorPickerPresented(); },
        5000));
    EXPECT_TRUE(settingsWindow()->isVisible()) << "Escape closed the picker, not the window";
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    settingsWindow()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow()));
    QTest::keyClick(settingsWindow(), Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([] { return !settingsWindow()->isVisible(); }, 5000));
}

} // namespace viewersettings_test
