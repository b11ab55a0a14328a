/*
 * Checks what the window's chrome derives from the window state, the preferences and the window
 * settings: colours, titles, available buttons, the blank canvas message, the loading cover and
 * the floating top bar. Most tests walk a table, put the inputs of a row into the shared models
 * and read the answer back from one chrome object. Because the models keep their values from row
 * to row, the order of rows matters in several tests. Signal spies check that changes are
 * announced, and how often.
 */
#include "windowmodelsfixture.h"

#include <app/window/editorchrome.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class EditorChromeTest : public sarn::test::WindowModelsTest
{
protected:
    // Built over the base fixture's models, which exist before it, and kept for the whole test, so
    // it has to follow changes instead of reading its inputs once.
    EditorChrome chrome{state, preferences, settings};
};

// With a document open, a chosen background wins, the default turns black in full screen, and
// otherwise the glass follows the appearance. Without a document the glass stays, whatever the
// mode. The outline depends only on mode and appearance: "homeInTheDark" has the dark glass but a
// black outline, because its mode is white.
TEST_F(EditorChromeTest, coloursTheWindowByDocumentBackgroundAndFullScreen)
{
    const QColor darkGlass(0x1c, 0x1d, 0x21);
    const QColor lightGlass(0xec, 0xed, 0xf0);
    const QColor whiteOutline = QColor::fromRgbF(1, 1, 1, 0.10f);
    const QColor blackOutline = QColor::fromRgbF(0, 0, 0, 0.12f);
    const struct
    {
        const char *name;
        bool hasDocument;
        bool isDark;
        QString backgroundMode;
        bool fullScreen;
        QColor background;
        QColor stroke;
    } cases[] = {
        {"homeInTheDark", false, true, u"white"_s, false, darkGlass, blackOutline},
        {"homeInTheLight", false, false, u"default"_s, false, lightGlass, blackOutline},
        {"documentOnTheDefaultBackground", true, true, u"default"_s, false, darkGlass,
         whiteOutline},
        {"documentOnAChosenBackground", true, true, u"white"_s, false, Qt::white, blackOutline},
        {"aChosenBackgroundStaysInFullScreen", true, true, u"black"_s, true, Qt::black,
         whiteOutline},
        {"fullScreenOnTheDefaultBackgroundIsBlack", true, false, u"default"_s, true, Qt::black,
         blackOutline},
        {"fullScreenWithoutADocumentKeepsTheGlass", false, true, u"default"_s, true, darkGlass,
         whiteOutline},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        preferences.setAppearanceModeRawValue(row.isDark ? u"dark"_s : u"light"_s);
        preferences.setEditorBackgroundModeRawValue(row.backgroundMode);
        state.presentation().setSarnFullscreen(row.fullScreen);
        // A row sets its document state either way, since the previous row may have left a
        // document open.
        if (row.hasDocument)
            openDocument();
        else
            state.current().close();
        EXPECT_EQ(chrome.backgroundColor(), row.background);
        EXPECT_EQ(chrome.canvasStrokeColor(), row.stroke);
    }
}

TEST_F(EditorChromeTest, namesTheWindowAfterTheOpenDocument)
{
    // The counts below are running totals: opening announces the title once, and closing brings
    // the total to two.
    QSignalSpy changes(&chrome, &EditorChrome::titleChanged);
    EXPECT_EQ(chrome.windowTitle(), u"Sarn.Kelm"_s);
    EXPECT_EQ(chrome.documentTitle(), QString());

    // A local document goes by its file's name.
    openDocument();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(chrome.windowTitle(), u"wide \u2014 Sarn.Kelm"_s);
    EXPECT_EQ(chrome.documentTitle(), u"wide"_s);

    state.current().close();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(chrome.windowTitle(), u"Sarn.Kelm"_s);
}

// An exported package names the window after itself and turns off the top bar's buttons for
// what it leaves out.
TEST_F(EditorChromeTest, aPackageNamesTheWindowAndTurnsOffTheButtonsItLeavesOut)
{
    const struct
    {
        const char *name;
        bool showsSidebar;
        bool allowsFullScreen;
    } cases[] = {
        {"everything", true, true},
        {"withoutTheSidebar", false, true},
        {"withoutFullScreen", true, false},
    };
    // The fixture's ordinary settings allow both buttons, so a false answer below comes from the
    // package's configuration.
    EXPECT_TRUE(chrome.canToggleSidebar());
    EXPECT_TRUE(chrome.canEnterFullScreen());
    openDocument();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SarnStandaloneAppConfiguration configuration =
            SarnStandaloneAppConfiguration::defaultConfiguration(u"Garden Show"_s);
        configuration.showsControlsSidebar = row.showsSidebar;
        configuration.allowsFullscreen = row.allowsFullScreen;
        // The packaged chrome shares the state and preferences but has its own settings. Its
        // window title is the package's name without the document's, while the document title
        // still names the open file.
        const LiveWindowSettings packaged(state, preferences, configuration);
        const EditorChrome packagedChrome(state, preferences, packaged);
        EXPECT_EQ(packagedChrome.windowTitle(), u"Garden Show"_s);
        EXPECT_EQ(packagedChrome.documentTitle(), u"wide"_s);
        EXPECT_EQ(packagedChrome.canToggleSidebar(), row.showsSidebar);
        EXPECT_EQ(packagedChrome.canEnterFullScreen(), row.allowsFullScreen);
    }
}

// The bar's texts take the colour that reads on the window behind them: the appearance alone
// does not decide, a chosen editor background does.
TEST_F(EditorChromeTest, coloursTheBarsTextsToReadOnTheWindowBehindThem)
{
    // QColor compares 16-bit channels, so the expected alpha has to be given as a fraction: 0.85
    // becomes 55705, while the nearest 8-bit alpha, 217, becomes 55769 and would not be equal.
    const QColor darkText = QColor::fromRgbF(0, 0, 0, 0.85f);
    const QColor lightText = QColor::fromRgbF(1, 1, 1, 0.92f);
    const struct
    {
        const char *name;
        bool hasDocument;
        bool isDark;
        QString backgroundMode;
        QColor text;
    } cases[] = {
        {"homeInTheDark", false, true, u"default"_s, lightText},
        {"homeInTheLight", false, false, u"default"_s, darkText},
        {"documentInTheDark", true, true, u"default"_s, lightText},
        {"documentInTheLight", true, false, u"default"_s, darkText},
        {"aWhiteBackgroundInTheDark", true, true, u"white"_s, darkText},
        {"aBlackBackgroundInTheLight", true, false, u"black"_s, lightText},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        preferences.setAppearanceModeRawValue(row.isDark ? u"dark"_s : u"light"_s);
        preferences.setEditorBackgroundModeRawValue(row.backgroundMode);
        if (row.hasDocument)
            openDocument();
        else
            state.current().close();
        EXPECT_EQ(chrome.chromeTextColor(), row.text);
    }
}

// A document whose active version has no tool code keeps the canvas blank: the chrome says why,
// and the document stays open.
TEST_F(EditorChromeTest, explainsACanvasLeftBlankForWantOfToolCode)
{
    // Only text that is more than whitespace counts as tool code, and the active version decides.
    // If its code is a number, the usable code at the root does not stand in for it, so the
    // message still appears.
    const struct
    {
        const char *name;
        QByteArray text;
        bool explains;
    } cases[] = {
        {"anEmptyObject", "{}", true},
        {"anEmptyHistory", R"({"title": "Empty", "history": []})", true},
        {"blankCode", R"({"code": "  \n "})", true},
        {"anActiveVersionWithoutCodeOrRootCode",
         R"({"history": [{"id": "a", "title": "A"}], "activeVersionId": "a"})", true},
        {"codeAtTheRoot", R"({"code": "<canvas></canvas>"})", false},
        {"codeInTheActiveVersion",
         R"({"history": [{"id": "a", "code": "<p>A</p>"}, {"id": "b", "code": ""}],
             "activeVersionId": "a"})",
         false},
        {"aNumberForCode", R"({"code": 5})", true},
        {"anObjectForCode", R"({"code": {"html": "<canvas></canvas>"}})", true},
        {"anActiveVersionWhoseCodeIsNoText",
         R"({"code": "<p>root</p>", "history": [{"id": "a", "code": 7}], "activeVersionId": "a"})",
         true},
        {"anActiveVersionWithBlankCode",
         R"({"history": [{"id": "a", "code": "<p>A</p>"}, {"id": "b", "code": " "}],
             "activeVersionId": "b"})",
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        state.current().close();
        EXPECT_EQ(chrome.emptyCanvasMessage(), QString()) << "the home screen has no canvas";
        // Created after the close, so the message of the previous row going away is not counted.
        // From that empty start, opening a document announces a change only if it has something to
        // explain.
        QSignalSpy changes(&chrome, &EditorChrome::emptyCanvasChanged);
        state.current().open(
            SarnDocument::fromData(row.text, QUrl::fromLocalFile(folder.filePath(u"tool.sarn"_s)),
                                   SarnDocumentSource::local()),
            {});
        EXPECT_EQ(chrome.emptyCanvasMessage(),
                  row.explains ? EditorChrome::noToolCodeMessage() : QString());
        EXPECT_EQ(changes.count(), row.explains ? 1 : 0);
    }
    EXPECT_EQ(EditorChrome::noToolCodeMessage(),
              u"This Sarn has no tool code, so there is nothing to show on the canvas."_s);

    // Closing the document takes the message with it.
    QSignalSpy changes(&chrome, &EditorChrome::emptyCanvasChanged);
    // The last row of the table leaves a message showing, which is why closing announces a change.
    // With a row that has code at the end, the count here would be zero.
    state.current().close();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(chrome.emptyCanvasMessage(), QString());
}

TEST_F(EditorChromeTest, coversTheCanvasWhileALoadShowsNoDocumentYet)
{
    using Phase = SarnPreviewPresentationPhase;
    // The cover needs both a running load and a canvas still hidden below. Either one alone does
    // not show it.
    const struct
    {
        bool loading;
        Phase phase;
        bool seen;
    } cases[] = {
        {true, Phase::HiddenBelow, true},
        {true, Phase::Visible, false},
        {false, Phase::Visible, false},
        {false, Phase::HiddenBelow, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loading " << row.loading << ", phase " << static_cast<int>(row.phase));
        QSignalSpy changes(&chrome, &EditorChrome::loadingSurfaceChanged);
        state.canvasPresentation().goBackTo({row.loading, row.phase});
        // The signal follows the presentation, not the answer: the last two rows announce a change
        // although the cover is unseen before and after.
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(chrome.isLoadingSurfaceSeen(), row.seen);
    }
}

TEST_F(EditorChromeTest, announcesNewColoursForEveryInputTheyFollow)
{
    // The changes build on each other. The custom colour is set after the mode has become custom,
    // so it is the colour in use when its signal is expected.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"appearance", [&] { preferences.setAppearanceModeRawValue(u"light"_s); }},
        {"backgroundMode", [&] { preferences.setEditorBackgroundModeRawValue(u"custom"_s); }},
        {"customColour", [&] { preferences.setEditorBackgroundCustomColorHex(u"#336699"_s); }},
        {"document", [&] { openDocument(); }},
        {"fullScreen", [&] { state.presentation().setSarnFullscreen(true); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QSignalSpy changes(&chrome, &EditorChrome::colorsChanged);
        row.change();
        // One change of input must give exactly one signal, so a missing connection and a doubled
        // one both fail here.
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(EditorChromeTest, floatsTheTopBarInWithoutADocumentPinnedOrHovered)
{
    // Any one of three reasons shows the bar: no document, a pinned sidebar or an active hotspot.
    // The one row that hides it has a document and neither of the others.
    const struct
    {
        bool hasDocument;
        bool pinned;
        bool hotspot;
        bool shows;
    } cases[] = {
        {false, false, false, true}, {true, true, false, true}, {true, false, false, false},
        {true, true, true, true},    {true, false, true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << "document " << row.hasDocument << ", pinned "
                                        << row.pinned << ", hotspot " << row.hotspot);
        if (row.hasDocument)
            openDocument();
        else
            state.current().close();
        state.presentation().pinSidebar(row.pinned);
        chrome.setToolbarHotspotActive(row.hotspot);
        // The chrome passes the hotspot on to the shared presentation state instead of keeping a
        // copy of its own.
        EXPECT_EQ(state.presentation().isToolbarHotspotActive(), row.hotspot);
        EXPECT_EQ(chrome.showsFloatingToolbar(), row.shows);
    }
    // The pointer leaves the hotspot of the unpinned editor: the bar floats out, announced once.
    QSignalSpy changes(&chrome, &EditorChrome::floatingToolbarChanged);
    // Relies on the last row, which leaves a document open, the sidebar unpinned and the hotspot
    // active. The hotspot is then the bar's only reason to show, so a pinned row at the end would
    // break this check.
    chrome.setToolbarHotspotActive(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(chrome.showsFloatingToolbar());
}

} // namespace
