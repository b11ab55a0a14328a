/*
 * Checks how a SarnMainWindowSettings value turns raw inputs into what the window shows. Each test
 * fills in some public parts of the value, such as the stored texts and numbers, the view state,
 * the document or the standalone configuration, and then reads derived getters. The getters work
 * out their answer on every call, so a test can change a field and ask again. A standalone
 * configuration, when present, wins over the stored preferences it covers. The static members are
 * tested apart from that value: the sidebar setters write to a preferences store, and the link and
 * folder functions take no settings at all.
 */
#include <app/window/mainwindowsettings.h>
#include <document/sarndocument.h>
#include <settings/preferencesstore.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only the name is filled in, so every other field keeps its default. A test that sets one flag
// therefore shows the effect of that flag against the defaults.
SarnStandaloneAppConfiguration configuration()
{
    SarnStandaloneAppConfiguration config;
    config.appName = u"Tool"_s;
    return config;
}

// The path becomes a file URL but no file is created, so the getters tested with these documents
// have to work from the fields alone.
SarnDocument documentFrom(const SarnDocumentSource &source, const QString &path,
                          const QByteArray &text = "{}")
{
    SarnDocument document;
    document.url = QUrl::fromLocalFile(path);
    document.source = source;
    document.text = text;
    return document;
}

// The rows fit an upper bound of 48 percent of the window width, held between 260 and 440. At 800
// that is 384. At 1000 it would be 480 and is cut to 440. At 500 it would be 240, below the lower
// bound, so the range shrinks to 260 to 260 and every stored width, smaller or larger, comes out
// as 260.
TEST(MainWindowSettings, sidebarWidthFollowsTheWindowWidthWithoutRewritingTheStoredWidth)
{
    const struct
    {
        double windowWidth;
        double storedWidth;
        double upper;
        double effective;
    } cases[] = {
        {1000, 312, 440, 312}, {800, 312, 384, 312}, {800, 500, 384, 384},
        {500, 312, 260, 260},  {500, 200, 260, 260}, {500, 440, 260, 260},
    };
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.stored.editorSidebarWidth = row.storedWidth;
        EXPECT_EQ(settings.sidebarWidthRange(row.windowWidth),
                  (SarnViewerWidthRange{260, row.upper}))
            << row.windowWidth;
        EXPECT_EQ(settings.effectiveSidebarWidth(row.windowWidth), row.effective)
            << row.windowWidth << " " << row.storedWidth;
    }

    // With no window width to go by, the stored width is still held to the fixed maximum, so 500
    // reads as 440 here although a window 800 wide would allow only 384.
    SarnMainWindowSettings wide;
    wide.stored.editorSidebarWidth = 500;
    EXPECT_EQ(wide.sidebarWidth(), 440);
}

// A pinned sidebar adds its own width to a constant 448: 312 gives 760 and 400 gives 848. The
// width is clamped before it is added, so a stored 600 counts as 440 and gives 888. Without a
// sidebar on show both dimensions drop to the smaller 360 by 390.
TEST(MainWindowSettings, minimumEditorWindowCountsOnlyAPinnedSidebarTheWindowMayShow)
{
    const struct
    {
        const char *name;
        bool pinned;
        double storedWidth;
        bool configurationHidesSidebar;
        SarnViewerSize expected;
    } cases[] = {
        {"pinned 312", true, 312, false, {760, 520}},
        {"pinned 400", true, 400, false, {848, 520}},
        {"pinned 440", true, 440, false, {888, 520}},
        {"pinned stored 600", true, 600, false, {888, 520}},
        {"not pinned", false, 312, false, {360, 390}},
        {"hidden by the configuration", true, 312, true, {360, 390}},
    };
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.view.isSidebarPinnedOpen = row.pinned;
        settings.stored.editorSidebarWidth = row.storedWidth;
        if (row.configurationHidesSidebar) {
            // The configuration has to be assigned before its fields can be reached through the
            // arrow. The sidebar stays pinned in this row, which shows that the configuration's
            // flag overrules the pin.
            settings.standaloneConfiguration = configuration();
            settings.standaloneConfiguration->showsControlsSidebar = false;
        }
        EXPECT_EQ(settings.minimumEditorWindowSize(), row.expected) << row.name;
    }
}

// The comparison is exact and case-sensitive. Any other text in the table, including a null string
// for a preference that was not set, means the leading side.
TEST(MainWindowSettings, onlyExactlyTrailingPutsTheSidebarOnTheTrailingSide)
{
    const struct
    {
        QString stored;
        bool trailing;
    } cases[] = {
        {u"trailing"_s, true}, {u"Trailing"_s, false}, {QString(), false}, {u"leading"_s, false}};
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.stored.editorSidebarPlacementRawValue = row.stored;
        EXPECT_EQ(settings.isSidebarTrailing(), row.trailing) << row.stored.toStdString();
    }
}

TEST(MainWindowSettings, sidebarSettersStoreThePlacementTextAndTheClampedWidth)
{
    QTemporaryDir dir;
    SarnPreferencesStore store(dir.filePath(u"preferences.ini"_s));

    SarnMainWindowSettings::setSidebarPlacement(store, true);
    EXPECT_EQ(store.editorSidebarPlacementRawValue(), u"trailing"_s);
    SarnMainWindowSettings::setSidebarPlacement(store, false);
    EXPECT_EQ(store.editorSidebarPlacementRawValue(), u"leading"_s);

    // Unlike the effective width, which leaves the preference alone, the setter clamps before it
    // writes. 500 in a window 800 wide is stored as 384, so widening the window later does not
    // bring the 500 back. 100 is raised to the minimum of 260.
    SarnMainWindowSettings::setSidebarWidth(store, 500, 800);
    EXPECT_EQ(store.editorSidebarWidth(), 384);
    SarnMainWindowSettings::setSidebarWidth(store, 100, 1000);
    EXPECT_EQ(store.editorSidebarWidth(), 260);
}

TEST(MainWindowSettings, storedValuesComeFromTheSharedKeysOfTheGridAndTheSidebar)
{
    QTemporaryDir dir;
    // The store works on this same QSettings object, so values written through it below are seen
    // by the store at once. The declaration order matters: the store goes away before the settings
    // it points to, and the directory is removed last, after the settings have written their file.
    QSettings raw(dir.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SarnPreferencesStore store(&raw);
    // An empty file must give the same values as a default-constructed object, so the defaults of
    // the store and those of the struct have to be changed together.
    EXPECT_EQ(SarnMainWindowStoredValues::fromStore(store), SarnMainWindowStoredValues());

    // The raw numbers are stored out of range on purpose. A margin of 60 comes back as 45 and 30
    // columns come back as 24, while the opacity of 25 and the 3 rows are within range and pass
    // unchanged.
    raw.setValue(SarnGridSettings::isVisibleKey, true);
    raw.setValue(SarnGridSettings::marginPercentKey, 60.0);
    raw.setValue(SarnGridSettings::opacityPercentKey, 25.0);
    raw.setValue(SarnGridSettings::columnsKey, 30);
    raw.setValue(SarnGridSettings::rowsKey, 3);
    raw.setValue(SarnViewerLayoutMetrics::sidebarWidthKey, 333.0);
    raw.setValue(sarn::sidebarPlacementStorageKey, u"trailing"_s);

    SarnMainWindowSettings settings;
    settings.stored = SarnMainWindowStoredValues::fromStore(store);
    EXPECT_EQ(settings.gridSettings(), SarnGridSettings(true, 45, 25, 24, 3));
    EXPECT_EQ(settings.sidebarWidth(), 333);
    EXPECT_TRUE(settings.isSidebarTrailing());
}

TEST(MainWindowSettings, aConfigurationDecidesAppearanceAndBackgroundWhateverIsStored)
{
    SarnMainWindowSettings settings;
    // Stored texts are matched with their case, so the capitalised form is unknown and falls back
    // to Auto.
    settings.stored.appearanceModeRawValue = u"Dark"_s;
    settings.stored.editorBackgroundModeRawValue = u"white"_s;
    EXPECT_EQ(settings.effectiveAppearanceMode(), SarnAppearanceMode::Auto);
    EXPECT_EQ(settings.effectiveEditorBackgroundMode(), SarnEditorBackgroundMode::White);

    // Both stored values are valid and differ from the configuration's, so a getter that read the
    // preferences instead would be noticed. The invalid colour text is handed on as written and is
    // only replaced when a QColor is made from it.
    settings.stored.appearanceModeRawValue = u"light"_s;
    settings.stored.editorBackgroundCustomColorHex = u"#00FF00"_s;
    settings.standaloneConfiguration = configuration();
    settings.standaloneConfiguration->appearanceModeRawValue = u"dark"_s;
    settings.standaloneConfiguration->editorBackgroundModeRawValue = u"custom"_s;
    settings.standaloneConfiguration->editorBackgroundCustomColorHex = u"#12"_s;
    EXPECT_EQ(settings.effectiveAppearanceMode(), SarnAppearanceMode::Dark);
    EXPECT_EQ(settings.effectiveEditorBackgroundMode(), SarnEditorBackgroundMode::Custom);
    EXPECT_EQ(settings.effectiveEditorBackgroundCustomColorHex(), u"#12"_s);
    // A custom text that makes no colour paints the fallback red, not the default background.
    EXPECT_EQ(settings.editorBackgroundColor(), QColor(0xFF, 0x23, 0x04));
    EXPECT_FALSE(settings.isEditorBackgroundLight());
}

// A colour of the chrome: black or white at an opacity.
struct Shade
{
    Qt::GlobalColor base;
    double opacity;
};

// rgb() leaves the alpha out, so base colour and opacity are checked separately. The tolerance
// allows for the 16-bit rounding inside QColor but not for 8-bit alpha: 0.12 of 255 rounds to 31,
// which reads back as about 0.1216 and would fail.
void expectShade(const QColor &actual, Shade expected, const char *name)
{
    EXPECT_EQ(actual.rgb(), QColor(expected.base).rgb()) << name;
    EXPECT_NEAR(actual.alphaF(), expected.opacity, 0.001) << name;
}

// The default background follows the interface scheme, while an explicit white or black background
// decides by itself, even against the scheme. The stroke changes colour to stay visible, but the
// shadow stays black and only grows stronger, from 0.16 to 0.24, on a dark background.
TEST(MainWindowSettings, canvasMarksContrastWithTheEditorBackground)
{
    const struct
    {
        const char *name;
        QString mode;
        bool isDarkInterface;
        Shade stroke;
        Shade shadow;
    } cases[] = {
        {"default on light", u"default"_s, false, {Qt::black, 0.12}, {Qt::black, 0.16}},
        {"default on dark", u"default"_s, true, {Qt::white, 0.10}, {Qt::black, 0.24}},
        {"white on dark", u"white"_s, true, {Qt::black, 0.12}, {Qt::black, 0.16}},
        {"black on light", u"black"_s, false, {Qt::white, 0.10}, {Qt::black, 0.24}},
    };
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.stored.editorBackgroundModeRawValue = row.mode;
        settings.isDarkInterface = row.isDarkInterface;
        expectShade(settings.canvasStrokeColor(), row.stroke, row.name);
        expectShade(settings.canvasShadowColor(), row.shadow, row.name);
    }
}

TEST(MainWindowSettings, chromeColoursFollowTheInterfaceColourScheme)
{
    SarnMainWindowSettings dark;
    dark.isDarkInterface = true;
    const SarnMainWindowSettings light;

    const struct
    {
        const char *name;
        // A pointer to a const getter, so one loop can call every colour on both the dark and the
        // light settings. A getter that took an argument would not fit this type, which is why
        // chromeOverlayColor is checked after the loop.
        QColor (SarnMainWindowSettings::*colour)() const;
        Shade onDark;
        Shade onLight;
    } cases[] = {
        {"primary", &SarnMainWindowSettings::primaryChromeColor, {Qt::white, 1}, {Qt::black, 1}},
        {"panel overlay",
         &SarnMainWindowSettings::panelOverlayColor,
         {Qt::black, 0.16},
         {Qt::white, 0.62}},
        {"panel stroke",
         &SarnMainWindowSettings::panelStrokeColor,
         {Qt::white, 0.12},
         {Qt::black, 0.09}},
        {"panel shadow",
         &SarnMainWindowSettings::panelShadowColor,
         {Qt::black, 0.36},
         {Qt::black, 0.12}},
        {"toolbar overlay",
         &SarnMainWindowSettings::toolbarOverlayColor,
         {Qt::black, 0.16},
         {Qt::white, 0.48}},
        {"toolbar stroke",
         &SarnMainWindowSettings::toolbarStrokeColor,
         {Qt::white, 0.12},
         {Qt::black, 0.10}},
        {"toolbar shadow",
         &SarnMainWindowSettings::toolbarShadowColor,
         {Qt::black, 0.36},
         {Qt::black, 0.14}},
    };
    for (const auto &row : cases) {
        expectShade((dark.*row.colour)(), row.onDark, row.name);
        expectShade((light.*row.colour)(), row.onLight, row.name);
    }
    // The argument sets the opacity only on a light interface, where 0.3 gives white at 0.3. On a
    // dark one it is ignored and the overlay stays black at 0.16.
    expectShade(dark.chromeOverlayColor(0.3), {Qt::black, 0.16}, "overlay at 0.3");
    expectShade(light.chromeOverlayColor(0.3), {Qt::white, 0.3}, "overlay at 0.3");
}

// Having no configuration means the ordinary application, not a restricted one. Starting in
// fullscreen is the one behaviour here that stays off, since it would be forced on the user rather
// than offered.
TEST(MainWindowSettings, withoutAConfigurationEveryCapabilityIsOnAndNothingForced)
{
    const SarnMainWindowSettings settings;
    EXPECT_FALSE(settings.isStandaloneMode());
    EXPECT_TRUE(settings.allowsStillCapture());
    EXPECT_TRUE(settings.allowsVideoCapture());
    EXPECT_TRUE(settings.allowsAnyCapture());
    EXPECT_TRUE(settings.showsControlsSidebar());
    EXPECT_TRUE(settings.launchesInEditorLayout());
    EXPECT_FALSE(settings.startsFullscreen());
    EXPECT_TRUE(settings.allowsFullscreen());
    EXPECT_TRUE(settings.allowsOverlayEditing());
    EXPECT_TRUE(settings.allowsOverlayInteraction());
    EXPECT_TRUE(settings.allowsHistorySelection());
}

TEST(MainWindowSettings, aConfigurationDecidesTheStandaloneFlags)
{
    SarnMainWindowSettings settings;
    settings.standaloneConfiguration = configuration();
    // A reference into the held configuration, so the edits further down reach the settings
    // without assigning it again. It is valid only while that configuration stays in place.
    SarnStandaloneAppConfiguration &config = *settings.standaloneConfiguration;
    config.allowVideoCapture = false;
    config.showsControlsSidebar = false;
    config.launchMode = SarnStandaloneLaunchMode::Editor;
    config.startsFullscreen = true;
    config.allowsFullscreen = false;
    config.allowsHistorySelection = true;

    EXPECT_TRUE(settings.isStandaloneMode());
    EXPECT_TRUE(settings.allowsStillCapture());
    EXPECT_FALSE(settings.allowsVideoCapture());
    EXPECT_TRUE(settings.allowsAnyCapture());
    // The editor layout needs both the editor launch mode and the controls sidebar. The mode is
    // already Editor here, but the sidebar is off. Below, turning the sidebar on makes the answer
    // true and changing the mode to Visual makes it false again.
    EXPECT_FALSE(settings.launchesInEditorLayout());
    EXPECT_EQ(settings.minimumEditorWindowSize(), (SarnViewerSize{360, 390}));
    EXPECT_TRUE(settings.startsFullscreen());
    EXPECT_FALSE(settings.allowsFullscreen());
    EXPECT_TRUE(settings.allowsHistorySelection());

    config.showsControlsSidebar = true;
    EXPECT_TRUE(settings.launchesInEditorLayout());
    config.launchMode = SarnStandaloneLaunchMode::Visual;
    EXPECT_FALSE(settings.launchesInEditorLayout());
    // Capture as a whole is allowed while either kind is. Video is already off, so taking still
    // capture away as well leaves nothing.
    config.allowStillCapture = false;
    EXPECT_FALSE(settings.allowsAnyCapture());
}

// Interaction is the wider permission: Remove grants it without editing, and only Locked denies
// both. The mode is converted to int for the failure message because a scoped enum does not stream
// by itself.
TEST(MainWindowSettings, overlayModeDecidesEditingAndInteraction)
{
    const struct
    {
        SarnStandaloneOverlayMode mode;
        bool editing;
        bool interaction;
    } cases[] = {{SarnStandaloneOverlayMode::Locked, false, false},
                 {SarnStandaloneOverlayMode::Remove, false, true},
                 {SarnStandaloneOverlayMode::Editable, true, true}};
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.standaloneConfiguration = configuration();
        settings.standaloneConfiguration->overlayMode = row.mode;
        EXPECT_EQ(settings.allowsOverlayEditing(), row.editing) << int(row.mode);
        EXPECT_EQ(settings.allowsOverlayInteraction(), row.interaction) << int(row.mode);
    }
}

TEST(MainWindowSettings, typedViewsReadStoredTextsWithTheirFallbacks)
{
    SarnMainWindowSettings settings;
    EXPECT_EQ(settings.exportSaveLocation(), SarnExportSaveLocation::AskEachTime);
    EXPECT_EQ(settings.imageExportFormat(), SarnImageExportFormat::Png);
    EXPECT_FALSE(settings.isVideoExportFormatMov());
    EXPECT_EQ(settings.captureEngine(), SarnCaptureEngine::Standard);
    EXPECT_FALSE(settings.recordsAt60fps());

    // These texts are the stored format, and they need not resemble the enumerator names:
    // screenCaptureKit reads as Advanced. Changing one of them would make preferences already
    // saved fall back to the default.
    settings.stored.exportSaveLocationRawValue = u"sameAsSarnFile"_s;
    settings.stored.imageExportFormatRawValue = u"webp"_s;
    settings.stored.videoExportFormatRawValue = u"mov"_s;
    settings.stored.captureEngineRawValue = u"screenCaptureKit"_s;
    settings.stored.recordingFrameRateRawValue = 60;
    EXPECT_EQ(settings.exportSaveLocation(), SarnExportSaveLocation::SameAsSarnFile);
    EXPECT_EQ(settings.imageExportFormat(), SarnImageExportFormat::Webp);
    EXPECT_TRUE(settings.isVideoExportFormatMov());
    EXPECT_EQ(settings.captureEngine(), SarnCaptureEngine::Advanced);
    EXPECT_TRUE(settings.recordsAt60fps());

    // Only exactly 60 counts. A nearby, higher or zero rate falls back to the standard one instead
    // of being rounded.
    for (qint64 rate : {59, 120, 0}) {
        settings.stored.recordingFrameRateRawValue = rate;
        EXPECT_FALSE(settings.recordsAt60fps()) << rate;
    }
    settings.stored.videoExportFormatRawValue = u"MOV"_s;
    EXPECT_FALSE(settings.isVideoExportFormatMov());
}

// A cloud library item is known by its identifier and its path is ignored. The other sources use a
// prefix and the cleaned path, so /Users/a/./b/../c.sarn and /Users/a/c.sarn share one key. The
// path stays decoded: the space in the gallery row is not turned into %20.
TEST(MainWindowSettings, documentSourceKeyNamesTheItemOrTheStandardisedPath)
{
    const struct
    {
        const char *name;
        SarnDocumentSource source;
        QString path;
        QString expected;
    } cases[] = {
        {"cloud library", SarnDocumentSource::mySarns(u"abc"_s), u"/tmp/abc.sarn"_s,
         u"my-sarns:abc"_s},
        {"local", SarnDocumentSource::local(), u"/Users/a/./b/../c.sarn"_s,
         u"local:/Users/a/c.sarn"_s},
        {"gallery", SarnDocumentSource::gallery(), u"/cache/g/./tool one.sarn"_s,
         u"gallery:/cache/g/tool one.sarn"_s},
    };
    for (const auto &row : cases) {
        const SarnDocument document = documentFrom(row.source, row.path);
        SarnMainWindowSettings settings;
        // The settings hold a plain pointer and do not own the document, so the document is
        // declared first and outlives them.
        settings.document.currentDocument = &document;
        EXPECT_EQ(settings.documentSourceKey(), row.expected) << row.name;
    }
    EXPECT_EQ(SarnMainWindowSettings().documentSourceKey(), std::nullopt);
}

// A document is offered the places it is not already in: a local file can go to the cloud library,
// a library item to a local file, and a gallery document to both. With no document there is
// nothing to save.
TEST(MainWindowSettings, savingChoicesFollowWhereTheDocumentCameFrom)
{
    const SarnDocument gallery = documentFrom(SarnDocumentSource::gallery(), u"/g.sarn"_s);
    const SarnDocument local = documentFrom(SarnDocumentSource::local(), u"/l.sarn"_s);
    const SarnDocument cloud = documentFrom(SarnDocumentSource::mySarns(u"x"_s), u"/c.sarn"_s);
    const struct
    {
        const char *name;
        const SarnDocument *document;
        bool localFile;
        bool mySarns;
    } cases[] = {{"gallery", &gallery, true, true},
                 {"local", &local, false, true},
                 {"cloud library", &cloud, true, false},
                 {"no document", nullptr, false, false}};
    for (const auto &row : cases) {
        SarnMainWindowSettings settings;
        settings.document.currentDocument = row.document;
        EXPECT_EQ(settings.canSaveLocalFile(), row.localFile) << row.name;
        EXPECT_EQ(settings.canSaveToMySarns(), row.mySarns) << row.name;
    }
}

TEST(MainWindowSettings, fixedAspectRatioPrefersTheSelectedRatioOverTheDocuments)
{
    const struct
    {
        const char *name;
        // No value and an empty text mean different things. Without a value the document's own
        // ratio decides, but an empty text is a selection of its own and overrides a document set
        // to 16:9, just as free does.
        std::optional<QString> selected;
        QString documentRatio;
        bool expected;
    } cases[] = {
        {"nothing selected, empty ratio", std::nullopt, QString(), false},
        {"nothing selected, 16:9", std::nullopt, u"16:9"_s, true},
        {"free selected over 16:9", u"free"_s, u"16:9"_s, false},
        {"empty selected over 16:9", QString(), u"16:9"_s, false},
        {"4:3 selected over free", u"4:3"_s, u"free"_s, true},
    };
    for (const auto &row : cases) {
        SarnDocument document = documentFrom(SarnDocumentSource::local(), u"/d.sarn"_s);
        document.session.ratio = row.documentRatio;
        SarnMainWindowSettings settings;
        settings.document = {&document, row.selected};
        EXPECT_EQ(settings.hasFixedAspectRatio(), row.expected) << row.name;
    }
    // A selected ratio has no effect until a document is open.
    SarnMainWindowSettings noDocument;
    noDocument.document.selectedAspectRatio = u"16:9"_s;
    EXPECT_FALSE(noDocument.hasFixedAspectRatio());
}

TEST(MainWindowSettings, byteCountEstimateCountsUtf8BytesAndFallsBackToTheStoredText)
{
    const SarnDocument document =
        documentFrom(SarnDocumentSource::local(), u"/d.sarn"_s, u"{\"t\":\"é\"}"_s.toUtf8());
    SarnMainWindowSettings settings;
    settings.document.currentDocument = &document;

    const auto rewritten = [](const SarnDocument &) { return u"{\"t\":\"ééé\"}"_s.toUtf8(); };
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void. The exception must not leave the estimate: it is caught there and the size
    // of the document's stored text is used.
    const auto failing = [](const SarnDocument &) -> QByteArray {
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingEmbeddedAssetData);
    };
    // Eleven characters and nine characters; each é takes two bytes.
    EXPECT_EQ(settings.documentByteCountEstimate(rewritten), 14);
    EXPECT_EQ(settings.documentByteCountEstimate(failing), 10);
    EXPECT_EQ(SarnMainWindowSettings().documentByteCountEstimate(rewritten), 0);
}

TEST(MainWindowSettings, displayedRenderSizeIsTheCustomOutputElseTheMeasuredSize)
{
    SarnMainWindowSettings settings;
    EXPECT_EQ(settings.displayedRenderSize(), std::nullopt);
    settings.view.measuredRenderSize = SarnRenderSize{800, 450};
    EXPECT_EQ(settings.displayedRenderSize(), (SarnRenderSize{800, 450}));
    // The measured size is for display only. It must not leak into the render settings, which keep
    // their defaults until a custom resolution is chosen.
    EXPECT_EQ(settings.renderSettings(), SarnRenderSettings::defaultValue());

    settings.view.selectedRenderResolution =
        SarnRenderResolution(SarnRenderResolution::Mode::Custom, 1920, 1080, true);
    EXPECT_EQ(settings.displayedRenderSize(), (SarnRenderSize{1920, 1080}));
    EXPECT_EQ(settings.renderSettings().outputSize, (SarnRenderSize{1920, 1080}));
}

TEST(MainWindowSettings, nativeOverlayUIShowsWhileAnyPopoverOrTheContextTargetIsPresent)
{
    SarnMainWindowSettings settings;
    EXPECT_FALSE(settings.isNativeOverlayUIPresented());
    bool SarnMainWindowViewValues::*const flags[] = {
        &SarnMainWindowViewValues::isOverlayOptionsPopoverPresented,
        &SarnMainWindowViewValues::isOverlayLayersPopoverPresented,
        &SarnMainWindowViewValues::isPostEffectsPopoverPresented};
    // A fresh settings value for each flag shows that one popover is enough, with no help from a
    // flag set in an earlier round.
    for (bool SarnMainWindowViewValues::*flag : flags) {
        SarnMainWindowSettings one;
        one.view.*flag = true;
        EXPECT_TRUE(one.isNativeOverlayUIPresented());
    }
    // An empty target counts too, because only its presence is tested and not its contents.
    settings.view.nativeOverlayContextTarget = SarnOverlayUIRuntimeEvent::ContextTarget();
    EXPECT_TRUE(settings.isNativeOverlayUIPresented());
    EXPECT_EQ(SarnMainWindowSettings::toolbarCenterY, 41);
}

TEST(MainWindowSettings, contactLinkCarriesTheFixedSubjectAndLinksAreMadeOnce)
{
    const QUrl &mail = SarnMainWindowSettings::creatorEmailURL();
    EXPECT_TRUE(mail.isValid());
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    // The fully encoded form is asked for so that the spaces are compared as %20. The default
    // format of QUrl::query would decode them.
    EXPECT_EQ(mail.query(QUrl::FullyEncoded), u"subject=Contact%20From%20Sarn.Kelm"_s);
    // Comparing addresses shows that repeated calls return the same object, so callers may keep
    // the reference.
    EXPECT_EQ(&SarnMainWindowSettings::websiteURL(), &SarnMainWindowSettings::websiteURL());
    for (const QUrl *url :
         {&SarnMainWindowSettings::websiteURL(), &SarnMainWindowSettings::followUsURL(),
          &SarnMainWindowSettings::creatorWebsiteURL(),
          &SarnMainWindowSettings::creatorInstagramURL(),
          &SarnMainWindowSettings::creatorLinkedInURL()}) {
        EXPECT_TRUE(url->isValid());
        EXPECT_EQ(url->scheme(), u"https"_s);
    }
    // Whether the folder exists depends on the machine running the test, so its absence is
    // accepted here. The next test controls that condition.
    const std::optional<QUrl> downloads = SarnMainWindowSettings::downloadsDirectoryURL();
    if (downloads) {
        EXPECT_TRUE(downloads->isLocalFile());
    }
}

// A new account's home names a downloads folder nobody made yet: a panel is not started there.
TEST(MainWindowSettings, theDownloadsFolderIsOfferedOnlyWhenItExists)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The environment belongs to the whole process, so the old values are kept and put back for
    // the tests that run afterwards.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The configuration directory has to move along with the home. On Linux, Qt reads the
    // user-dirs.dirs file there, and an entry in the real one could name a downloads folder
    // outside the temporary home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const QString downloads =
        QStandardPaths::standardLocations(QStandardPaths::DownloadLocation).value(0);
    // Makes sure the changed environment took effect before anything is created, so mkpath below
    // works inside the temporary directory and not in the real home. It also stops on an empty
    // list, for which value(0) gives an empty string.
    ASSERT_TRUE(downloads.startsWith(home.path())) << downloads.toStdString();
    EXPECT_EQ(SarnMainWindowSettings::downloadsDirectoryURL(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(downloads));
    EXPECT_EQ(SarnMainWindowSettings::downloadsDirectoryURL(), QUrl::fromLocalFile(downloads));
    qputenv("HOME", oldHome);
    // A null array means the variable was not set at all, which is different from being set to an
    // empty text, so in that case it is removed again instead of being written back.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
