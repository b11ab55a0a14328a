// What the main window derives from its state: the standalone presentation flags, the effective
// appearance and editor background, the chrome colours, the sidebar width rules, typed views of
// the stored capture and grid preferences, the render values, the values of the open document,
// the shared animation curves and the about and contact links. Every value is computed afresh
// from the inputs on each read; the window fills the inputs from its state.
#pragma once

#include <app/shell/gridsettings.h>
#include <app/shell/layoutmetrics.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>
#include <document/spring.h>
#include <export/standaloneconfiguration.h>
#include <settings/storedpreferences.h>

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SarnPreferencesStore;
struct SarnDocument;

// The stored preferences the derived values read, as stored; the defaults are those of an empty
// store.
struct SarnMainWindowStoredValues
{
    QString appearanceModeRawValue = QStringLiteral("auto");
    QString editorBackgroundModeRawValue = QStringLiteral("default");
    QString editorBackgroundCustomColorHex = QStringLiteral("#FF2304");
    QString exportSaveLocationRawValue = QStringLiteral("askEachTime");
    QString imageExportFormatRawValue = QStringLiteral("png");
    QString videoExportFormatRawValue = QStringLiteral("mp4");
    QString captureEngineRawValue = QStringLiteral("standard");
    qint64 recordingFrameRateRawValue = 30;
    bool gridIsVisible = false;
    double gridMarginPercent = 3;
    double gridOpacityPercent = 40;
    qint64 gridColumns = 1;
    qint64 gridRows = 1;
    double editorSidebarWidth = 312;
    QString editorSidebarPlacementRawValue = QStringLiteral("leading");

    static SarnMainWindowStoredValues fromStore(const SarnPreferencesStore &store);

    bool operator==(const SarnMainWindowStoredValues &) const = default;
};

// The window's own state that the derived values read.
struct SarnMainWindowViewValues
{
    bool isSidebarPinnedOpen = true;
    SarnRenderResolution selectedRenderResolution;
    std::optional<SarnRenderSize> measuredRenderSize;
    bool isOverlayOptionsPopoverPresented = false;
    bool isOverlayLayersPopoverPresented = false;
    bool isPostEffectsPopoverPresented = false;
    std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> nativeOverlayContextTarget;

    bool operator==(const SarnMainWindowViewValues &) const = default;
};

// The open document, if any, and the aspect ratio the editor runtime has selected for it.
struct SarnMainWindowDocumentValues
{
    const SarnDocument *currentDocument = nullptr; // not owned
    std::optional<QString> selectedAspectRatio;
};

// A cubic Bézier timing curve through (0, 0), the two control points and (1, 1).
struct SarnTimingCurveAnimation
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double duration = 0; // seconds

    bool operator==(const SarnTimingCurveAnimation &) const = default;
};

struct SarnMainWindowSettings
{
    // Present only inside an exported standalone package; it then decides what the window may do.
    std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration;
    SarnMainWindowStoredValues stored;
    bool isDarkInterface = false; // the window's colour scheme is dark
    bool reduceMotion = false;    // the desktop asks for reduced motion
    SarnMainWindowViewValues view;
    SarnMainWindowDocumentValues document;

    static constexpr double homeMinWidth = 609;
    static constexpr double homeMinHeight = 600;
    static constexpr double toolbarTopInset = SarnViewerLayoutMetrics::toolbarTopInset;
    static constexpr double toolbarHeight = SarnViewerLayoutMetrics::toolbarHeight;
    // The vertical centre of the top bar's buttons.
    static constexpr double toolbarCenterY = toolbarTopInset + toolbarHeight * 0.5;

    static constexpr SarnSpring projectionLayoutAnimation{0.36, 0.86, 0};
    static constexpr SarnSpring aspectRatioAnimation{0.42, 0.88, 0};
    static constexpr SarnTimingCurveAnimation previewLoadingAnimation{0.32, 0, 0.2, 1, 0.14};
    static constexpr SarnTimingCurveAnimation previewRevealAnimation{0.19, 1, 0.22, 1, 0.24};

    // Standalone presentation: without a configuration every capability is on.
    bool isStandaloneMode() const { return standaloneConfiguration.has_value(); }
    bool allowsStillCapture() const;
    bool allowsVideoCapture() const;
    bool allowsAnyCapture() const;
    bool showsControlsSidebar() const;
    bool launchesInEditorLayout() const;
    bool startsFullscreen() const;
    bool allowsFullscreen() const;
    bool allowsOverlayEditing() const;
    bool allowsOverlayInteraction() const;
    bool allowsHistorySelection() const;

    // Appearance and editor background: the configuration's, else the stored ones.
    SarnAppearanceMode effectiveAppearanceMode() const;
    SarnEditorBackgroundMode effectiveEditorBackgroundMode() const;
    QString effectiveEditorBackgroundCustomColorHex() const;
    QColor editorBackgroundColor() const;
    bool isEditorBackgroundLight() const;
    QColor canvasStrokeColor() const;
    QColor canvasShadowColor() const;

    // Chrome colours from the interface's colour scheme.
    QColor primaryChromeColor() const;
    QColor chromeOverlayColor(double lightOpacity) const;
    QColor panelOverlayColor() const { return chromeOverlayColor(0.62); }
    QColor panelStrokeColor() const;
    QColor panelShadowColor() const;
    QColor toolbarOverlayColor() const { return chromeOverlayColor(0.48); }
    QColor toolbarStrokeColor() const;
    QColor toolbarShadowColor() const;

    // Sidebar side and width. The stored width is clamped on every read, never rewritten.
    bool isSidebarTrailing() const;
    double sidebarWidth() const;
    SarnViewerWidthRange sidebarWidthRange(double windowWidth) const;
    double effectiveSidebarWidth(double windowWidth) const;
    SarnViewerSize minimumEditorWindowSize() const;
    static void setSidebarPlacement(SarnPreferencesStore &store, bool trailing);
    static void setSidebarWidth(SarnPreferencesStore &store, double width, double windowWidth);

    // Typed views of the stored capture and grid preferences.
    SarnExportSaveLocation exportSaveLocation() const;
    SarnImageExportFormat imageExportFormat() const;
    bool isVideoExportFormatMov() const;
    SarnCaptureEngine captureEngine() const;
    bool recordsAt60fps() const;
    SarnGridSettings gridSettings() const;

    // Render values.
    SarnRenderSettings renderSettings() const;
    // The custom output size, else the size the renderer last reported.
    std::optional<SarnRenderSize> displayedRenderSize() const;

    // Values of the open document: false, 0 or absent while none is open.
    bool hasFixedAspectRatio() const;
    // UTF-8 bytes of the document rewritten with the editor's current state, as
    // textWithCurrentState makes it; of the document's stored text when that throws.
    qint64 documentByteCountEstimate(
        const std::function<QByteArray(const SarnDocument &)> &textWithCurrentState) const;
    bool canSaveLocalFile() const;
    bool canSaveToMySarns() const;
    // "my-sarns:" and the item ID, or "gallery:" / "local:" and the standardised file path.
    std::optional<QString> documentSourceKey() const;

    bool isNativeOverlayUIPresented() const;

    // The user's downloads folder; absent when the system names none or it does not exist.
    static std::optional<QUrl> downloadsDirectoryURL();
    // The about and contact links, made once per process.
    static const QUrl &websiteURL();
    static const QUrl &followUsURL();
    static const QUrl &creatorWebsiteURL();
    static const QUrl &creatorInstagramURL();
    static const QUrl &creatorLinkedInURL();
    static const QUrl &creatorEmailURL();
};
