/*
 * Checks the window configuration derived from the open document, the standalone mode, the
 * appearance and the full-screen state, along with the geometry used to place window buttons and
 * to enlarge small windows. Most tests pass plain values through one helper and compare the
 * resulting fields, so no real window is needed. The last test takes the other path and derives
 * the configuration from live window state and settings. Positions and sizes are compared as exact
 * numbers, so a changed metric has to be changed here as well.
 */
#include <app/window/hostwindow.h>
#include <app/window/mainwindowstate.h>
#include <runtime/editorclock.h>

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

SarnDocument documentFrom(const QUrl &url, const SarnDocumentSource &source,
                          const std::optional<QString> &title = std::nullopt)
{
    return SarnDocument{}.withText(QByteArray("{}"), url, source, title);
}

// Differs from the home screen's 609 by 600 in both directions, so a test can tell which minimum
// was used.
const QSizeF editorMinimum(820, 560);

// The appearance is fixed to Dark and the minimum to editorMinimum; a standalone name, if given,
// is turned into that app's default configuration.
SarnHostWindowConfiguration configure(const std::optional<SarnDocument> &document,
                                      const std::optional<QString> &standaloneName = std::nullopt,
                                      bool isFullScreen = false)
{
    std::optional<SarnStandaloneAppConfiguration> standalone;
    if (standaloneName)
        standalone = SarnStandaloneAppConfiguration::defaultConfiguration(*standaloneName);
    return SarnHostWindowConfiguration::make(document, standalone, SarnAppearanceMode::Dark,
                                             editorMinimum, isFullScreen);
}

} // namespace

// The window title is the document's name, a dash and the program's name. A local file gives its
// name without the extension, while the gallery and cloud documents give their titles. The
// represented path depends on the source and not on the URL: the gallery document has a local file
// URL too, but must not expose it. Standalone mode replaces the title with the app's name and
// drops the path even for a local document.
TEST(HostWindow, titleAndRepresentedFileFollowTheDocumentAndStandaloneMode)
{
    struct Case
    {
        const char *name;
        std::optional<SarnDocument> document;
        std::optional<QString> standaloneName;
        QString title;
        std::optional<QString> representedFilePath;
    };
    const SarnDocument local =
        documentFrom(QUrl::fromLocalFile(u"/work/Aurora.sarn"_s), SarnDocumentSource::local());
    const Case cases[] = {
        {"home screen", std::nullopt, std::nullopt, u"Sarn.Kelm"_s, std::nullopt},
        {"local file", local, std::nullopt, u"Aurora \u2014 Sarn.Kelm"_s, u"/work/Aurora.sarn"_s},
        {"gallery document",
         documentFrom(QUrl::fromLocalFile(u"/tmp/g/123.sarn"_s), SarnDocumentSource::gallery(),
                      u"Neon Rain"_s),
         std::nullopt, u"Neon Rain \u2014 Sarn.Kelm"_s, std::nullopt},
        {"cloud document",
         documentFrom(QUrl(u"https://example.com/items/7"_s), SarnDocumentSource::mySarns(u"7"_s),
                      u"Moodboard"_s),
         std::nullopt, u"Moodboard \u2014 Sarn.Kelm"_s, std::nullopt},
        {"standalone with a local document", local, u"Aurora Player"_s, u"Aurora Player"_s,
         std::nullopt},
        {"standalone without a document", std::nullopt, u"Aurora Player"_s, u"Aurora Player"_s,
         std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnHostWindowConfiguration configuration =
            configure(row.document, row.standaloneName);
        EXPECT_EQ(configuration.title, row.title);
        EXPECT_EQ(configuration.representedFilePath, row.representedFilePath);
        // The title can also be asked for on its own, and both ways must agree.
        EXPECT_EQ(SarnHostWindowConfiguration::hostWindowTitle(
                      row.standaloneName
                          ? std::optional(SarnStandaloneAppConfiguration::defaultConfiguration(
                                *row.standaloneName))
                          : std::nullopt,
                      row.document),
                  row.title);
    }
}

TEST(HostWindow, theTitleBarIsHiddenAndTheButtonsStayUsable)
{
    const SarnHostWindowConfiguration configuration = configure(std::nullopt);

    EXPECT_EQ(configuration.appearance, SarnAppearanceMode::Dark);
    EXPECT_FALSE(configuration.showsTitle);
    EXPECT_TRUE(configuration.isTitleBarTransparent);
    EXPECT_FALSE(configuration.hasTitleBarSeparator);
    EXPECT_TRUE(configuration.hasFullSizeContentView);
    EXPECT_FALSE(configuration.isMovableByWindowBackground);
    EXPECT_EQ(configuration.windowButtons, (SarnHostWindowButtons{true, true, 1, 19, 41}));
    EXPECT_EQ(configuration.toolbarIdentifier, u"SarnUnifiedTitleBarToolbar"_s);
    EXPECT_EQ(configuration.toolbarStyle, SarnHostWindowToolbarStyle::UnifiedCompact);
    EXPECT_FALSE(configuration.showsToolbarBaselineSeparator);
    EXPECT_FALSE(configuration.allowsToolbarCustomization);
    const SarnHostWindowToolbarItem spacer{u"SarnUnifiedTitleBarSpacer"_s, false, QSizeF(0.1, 1),
                                           true};
    // Comparing the whole list also rules out further toolbar items.
    EXPECT_EQ(configuration.toolbarItems, QList<SarnHostWindowToolbarItem>{spacer});
}

TEST(HostWindow, theToolbarOffersOnlyItsSpacer)
{
    const QStringList spacerOnly{u"SarnUnifiedTitleBarSpacer"_s};
    EXPECT_EQ(SarnUnifiedTitleBarToolbar::defaultItemIdentifiers(), spacerOnly);
    EXPECT_EQ(SarnUnifiedTitleBarToolbar::allowedItemIdentifiers(), spacerOnly);
    // An identifier is answered with an item only if it is the spacer's; another name, such as
    // "FlexibleSpace", must yield nothing.
    EXPECT_TRUE(SarnUnifiedTitleBarToolbar::item(u"SarnUnifiedTitleBarSpacer"_s));
    EXPECT_FALSE(SarnUnifiedTitleBarToolbar::item(u"FlexibleSpace"_s));
}

TEST(HostWindow, sizeLimitsAreTheEditorsWithADocumentAndTheHomeScreensWithout)
{
    const SarnDocument document =
        documentFrom(QUrl::fromLocalFile(u"/work/A.sarn"_s), SarnDocumentSource::local());
    const SarnHostWindowConfiguration editor = configure(document);
    const SarnHostWindowConfiguration home = configure(std::nullopt);

    // The editor's minimum is passed through from the caller, whereas the home screen ignores that
    // value and uses its own.
    EXPECT_EQ(editor.minimumSize, editorMinimum);
    EXPECT_EQ(home.minimumSize, QSizeF(609, 600));
    for (const SarnHostWindowConfiguration &configuration : {editor, home}) {
        EXPECT_GE(configuration.maximumSize.width(), 16777215);
        EXPECT_GE(configuration.maximumSize.height(), 16777215);
    }
}

TEST(HostWindow, fullScreenHidesTheToolbarAndLeavesTheButtonsWhereTheSystemPutsThem)
{
    EXPECT_TRUE(configure(std::nullopt, std::nullopt, false).isToolbarVisible);
    EXPECT_FALSE(configure(std::nullopt, std::nullopt, true).isToolbarVisible);

    const QPointF target = SarnUnifiedTitleBarToolbar::windowButtonOrigin(7, 0, 14);
    EXPECT_EQ(target, QPointF(26, 34));
    // The position is far from the target, yet in full screen no move may be returned. The next
    // test uses the same position outside full screen and expects a move.
    EXPECT_FALSE(SarnUnifiedTitleBarToolbar::windowButtonMove(QPointF(7, 3), target, true));
}

TEST(HostWindow, aButtonMovesBackOnlyWhenMoreThanHalfAPointAway)
{
    const QPointF target(26, 34);
    struct Case
    {
        QPointF current;
        bool moves;
    };
    // The tolerance applies to each axis separately and includes its limit: exactly 0.5 off in
    // both directions stays put, while 0.6 off in one direction is enough to move.
    const Case cases[] = {
        {QPointF(7, 3), true},        // reset by the system after a resize
        {QPointF(26.5, 33.5), false}, // within the tolerance both ways
        {QPointF(26, 34.6), true},    // off vertically only
        {QPointF(25.4, 34), true},    // off horizontally only
    };
    for (const Case &row : cases) {
        const auto move = SarnUnifiedTitleBarToolbar::windowButtonMove(row.current, target, false);
        EXPECT_EQ(move.has_value(), row.moves) << row.current.x() << "," << row.current.y();
        if (move) {
            // A move goes to the exact target on both axes, even when just one was off.
            EXPECT_EQ(*move, target);
        }
    }
}

TEST(HostWindow, aSmallHomeWindowGrowsAroundItsCentreAndALargeOneKeepsItsFrame)
{
    // Without margins the frame is the same size as the content, which keeps the numbers in the
    // table easy to follow.
    const QMarginsF margins(0, 0, 0, 0);
    struct Case
    {
        const char *name;
        QSizeF content;
        QRectF frame;
        std::optional<QRectF> grown;
    };
    // The first frame has its centre at (350, 300). Growing it to 609 by 600 puts the left edge at
    // 350 - 304.5 = 45.5 and the top at 300 - 300 = 0. A side that is already large enough keeps
    // its length, as the height of 800 does. Missing 0.4 in width and 0.5 in height is tolerated
    // and gives no new frame.
    const Case cases[] = {
        {"both too small", QSizeF(500, 400), QRectF(100, 100, 500, 400), QRectF(45.5, 0, 609, 600)},
        {"only too narrow", QSizeF(600, 800), QRectF(0, 0, 600, 800), QRectF(-4.5, 0, 609, 800)},
        {"large enough", QSizeF(1200, 900), QRectF(10, 10, 1200, 900), std::nullopt},
        {"within half a point", QSizeF(608.6, 599.5), QRectF(0, 0, 608.6, 599.5), std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            SarnHostWindowConfiguration::grownFrame(
                row.content, SarnHostWindowConfiguration::homeMinimumSize, row.frame, margins),
            row.grown);
    }

    // A decorated frame grows by the same amount as its content.
    const auto decorated = SarnHostWindowConfiguration::grownFrame(
        QSizeF(500, 400), SarnHostWindowConfiguration::homeMinimumSize, QRectF(0, 0, 502, 430),
        QMarginsF(1, 29, 1, 1));
    // The content grows by 109 and 200, so the frame goes from 502 by 430 to 611 by 630 around the
    // unchanged centre (251, 215). The assertion ends the test if there is no frame, since the
    // optional is dereferenced next.
    ASSERT_TRUE(decorated);
    EXPECT_EQ(decorated->size(), QSizeF(611, 630));
    EXPECT_EQ(decorated->center(), QPointF(251, 215));
}

TEST(HostWindow, configuringTwiceFromTheSameWindowGivesTheSameConfiguration)
{
    // The window state's environment is built on this clock, so the clock is declared first and
    // destroyed last.
    ManualEditorClock clock;
    MainWindowState state(SarnSessionEnvironment::detached(clock));
    state.current().open(
        documentFrom(QUrl::fromLocalFile(u"/work/Aurora.sarn"_s), SarnDocumentSource::local()), {});
    SarnMainWindowSettings settings;
    // The appearance is stored as a raw string; "light" must come out as the Light mode below.
    settings.stored.appearanceModeRawValue = u"light"_s;

    const SarnHostWindowConfiguration first =
        SarnHostWindowConfiguration::fromWindow(state, settings);
    EXPECT_EQ(SarnHostWindowConfiguration::fromWindow(state, settings), first);
    EXPECT_EQ(first.title, u"Aurora \u2014 Sarn.Kelm"_s);
    EXPECT_EQ(first.appearance, SarnAppearanceMode::Light);
    const SarnViewerSize minimum = settings.minimumEditorWindowSize();
    EXPECT_EQ(first.minimumSize, QSizeF(minimum.width, minimum.height));

    // The full-screen state is read anew on each call, so a configuration made after this change
    // hides the toolbar, while the one made earlier is a separate value.
    state.presentation().setWindowFullScreen(true);
    EXPECT_FALSE(SarnHostWindowConfiguration::fromWindow(state, settings).isToolbarVisible);
}
