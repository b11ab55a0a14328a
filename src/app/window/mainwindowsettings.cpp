/*
 * Derives what the main window may do and how it looks from the plain inputs held in
 * SarnMainWindowSettings. fromStore copies the preferences in raw form, and the accessors turn
 * them into typed, clamped or coloured values when read. A standalone configuration, when present,
 * takes over the capabilities, the appearance and the editor background, while sidebar, grid and
 * export choices still come from the stored values. The setters write to the store and leave an
 * existing settings value as it was, so the inputs must be filled again before a change shows.
 */
#include "mainwindowsettings.h"

#include <chrome/chromemetrics.h>
#include <document/sarndocument.h>
#include <settings/preferencesstore.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringView>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

// Build settings: where the about and contact links lead. These are placeholders until the
// release build names the real addresses.
constexpr struct
{
    QStringView website = u"https://sarn.kelm.example";
    QStringView followUs = u"https://www.instagram.com/sarn.kelm.example";
    QStringView creatorWebsite = u"https://maker.sarn.kelm.example";
    QStringView creatorInstagram = u"https://www.instagram.com/maker.sarn.kelm.example";
    QStringView creatorLinkedIn = u"https://www.linkedin.com/in/maker-sarn-kelm-example";
    QStringView creatorEmailAddress = u"hello@sarn.kelm.example";
} linkTargets;

// The two colours of a chrome element, chosen by the interface's colour scheme.
QColor chrome(bool isDarkInterface, const QColor &dark, const QColor &light)
{
    return isDarkInterface ? dark : light;
}

} // namespace

SarnMainWindowStoredValues SarnMainWindowStoredValues::fromStore(const SarnPreferencesStore &store)
{
    // Values are taken over unparsed and unclamped; the accessors that read them do that work. A
    // new preference needs a line here as well as a field, or it keeps its default whatever the
    // store holds.
    SarnMainWindowStoredValues values;
    values.appearanceModeRawValue = store.appearanceModeRawValue();
    values.editorBackgroundModeRawValue = store.editorBackgroundModeRawValue();
    values.editorBackgroundCustomColorHex = store.editorBackgroundCustomColorHex();
    values.exportSaveLocationRawValue = store.exportSaveLocationRawValue();
    values.imageExportFormatRawValue = store.imageExportFormatRawValue();
    values.videoExportFormatRawValue = store.videoExportFormatRawValue();
    values.captureEngineRawValue = store.captureEngineRawValue();
    values.recordingFrameRateRawValue = store.recordingFrameRateRawValue();
    values.gridIsVisible = store.gridIsVisible();
    values.gridMarginPercent = store.gridMarginPercent();
    values.gridOpacityPercent = store.gridOpacityPercent();
    values.gridColumns = store.gridColumns();
    values.gridRows = store.gridRows();
    values.editorSidebarWidth = store.editorSidebarWidth();
    values.editorSidebarPlacementRawValue = store.editorSidebarPlacementRawValue();
    return values;
}

bool SarnMainWindowSettings::allowsStillCapture() const
{
    // The capability checks share this shape: the first operand answers true without a
    // configuration, and its short circuit also keeps the empty optional from being dereferenced.
    return !standaloneConfiguration || standaloneConfiguration->allowStillCapture;
}

bool SarnMainWindowSettings::allowsVideoCapture() const
{
    return !standaloneConfiguration || standaloneConfiguration->allowVideoCapture;
}

bool SarnMainWindowSettings::allowsAnyCapture() const
{
    return !standaloneConfiguration || standaloneConfiguration->allowsAnyCapture();
}

bool SarnMainWindowSettings::showsControlsSidebar() const
{
    return !standaloneConfiguration || standaloneConfiguration->showsControlsSidebar;
}

bool SarnMainWindowSettings::launchesInEditorLayout() const
{
    if (!standaloneConfiguration)
        return true;
    // Without a sidebar there is no editor layout to launch into, whatever the launch mode.
    if (!standaloneConfiguration->showsControlsSidebar)
        return false;
    return standaloneConfiguration->launchMode == SarnStandaloneLaunchMode::Editor;
}

bool SarnMainWindowSettings::startsFullscreen() const
{
    // The opposite default to the capability checks: without a configuration the answer is false,
    // so the full editor does not ask to start in full screen.
    return standaloneConfiguration && standaloneConfiguration->startsFullscreen;
}

bool SarnMainWindowSettings::allowsFullscreen() const
{
    return !standaloneConfiguration || standaloneConfiguration->allowsFullscreen;
}

bool SarnMainWindowSettings::allowsOverlayEditing() const
{
    // Editing needs exactly the Editable mode, whereas allowsOverlayInteraction accepts everything
    // but Locked. A mode that is neither of the two therefore permits interaction without editing.
    return !standaloneConfiguration ||
           standaloneConfiguration->overlayMode == SarnStandaloneOverlayMode::Editable;
}

bool SarnMainWindowSettings::allowsOverlayInteraction() const
{
    return !standaloneConfiguration ||
           standaloneConfiguration->overlayMode != SarnStandaloneOverlayMode::Locked;
}

bool SarnMainWindowSettings::allowsHistorySelection() const
{
    return !standaloneConfiguration || standaloneConfiguration->allowsHistorySelection;
}

SarnAppearanceMode SarnMainWindowSettings::effectiveAppearanceMode() const
{
    // The configuration replaces the stored value outright, so inside a package the user's own
    // appearance preference has no effect, even when the package's mode is automatic.
    return sarn::appearanceModeFromStored(standaloneConfiguration
                                              ? standaloneConfiguration->appearanceModeRawValue
                                              : stored.appearanceModeRawValue);
}

SarnEditorBackgroundMode SarnMainWindowSettings::effectiveEditorBackgroundMode() const
{
    // Mode and custom colour must come from the same source.
    // effectiveEditorBackgroundCustomColorHex makes the same choice, so a package's mode is not
    // paired with the user's stored colour.
    return sarn::editorBackgroundModeFromStored(
        standaloneConfiguration ? standaloneConfiguration->editorBackgroundModeRawValue
                                : stored.editorBackgroundModeRawValue);
}

QString SarnMainWindowSettings::effectiveEditorBackgroundCustomColorHex() const
{
    return standaloneConfiguration ? standaloneConfiguration->editorBackgroundCustomColorHex
                                   : stored.editorBackgroundCustomColorHex;
}

QColor SarnMainWindowSettings::editorBackgroundColor() const
{
    // The interface scheme is passed along with the mode and colour; isEditorBackgroundLight
    // passes the same three inputs, which keeps the colour and its light or dark verdict in step.
    return sarn::editorBackgroundColor(effectiveEditorBackgroundMode(),
                                       effectiveEditorBackgroundCustomColorHex(), isDarkInterface);
}

bool SarnMainWindowSettings::isEditorBackgroundLight() const
{
    return sarn::editorBackgroundIsLightBackground(effectiveEditorBackgroundMode(),
                                                   effectiveEditorBackgroundCustomColorHex(),
                                                   isDarkInterface);
}

QColor SarnMainWindowSettings::canvasStrokeColor() const
{
    // The stroke has to contrast with the editor background, not with the interface, so the
    // background's lightness decides. A light background under a dark interface still gets the
    // black stroke at 0.12.
    return isEditorBackgroundLight() ? sarn::withOpacity(Qt::black, 0.12f)
                                     : sarn::withOpacity(Qt::white, 0.10f);
}

QColor SarnMainWindowSettings::canvasShadowColor() const
{
    // Black in both cases, but stronger on a dark background, where a shadow is harder to see:
    // 0.24 against 0.16.
    return sarn::withOpacity(Qt::black, isEditorBackgroundLight() ? 0.16f : 0.24f);
}

QColor SarnMainWindowSettings::primaryChromeColor() const
{
    return chrome(isDarkInterface, QColor(Qt::white), QColor(Qt::black));
}

QColor SarnMainWindowSettings::chromeOverlayColor(double lightOpacity) const
{
    // lightOpacity matters only in the light scheme. The panel's 0.62 and the toolbar's 0.48 give
    // different whites there, but the same black at 0.16 in the dark scheme.
    return chrome(isDarkInterface, sarn::withOpacity(Qt::black, 0.16f),
                  sarn::withOpacity(Qt::white, float(lightOpacity)));
}

QColor SarnMainWindowSettings::panelStrokeColor() const
{
    // Unlike the canvas stroke, this follows the interface's scheme, so a custom editor background
    // does not alter it.
    return chrome(isDarkInterface, sarn::withOpacity(Qt::white, 0.12f),
                  sarn::withOpacity(Qt::black, 0.09f));
}

QColor SarnMainWindowSettings::panelShadowColor() const
{
    return sarn::withOpacity(Qt::black, isDarkInterface ? 0.36f : 0.12f);
}

QColor SarnMainWindowSettings::toolbarStrokeColor() const
{
    return chrome(isDarkInterface, sarn::withOpacity(Qt::white, 0.12f),
                  sarn::withOpacity(Qt::black, 0.10f));
}

QColor SarnMainWindowSettings::toolbarShadowColor() const
{
    return sarn::withOpacity(Qt::black, isDarkInterface ? 0.36f : 0.14f);
}

bool SarnMainWindowSettings::isSidebarTrailing() const
{
    return sarn::sidebarPlacementIsTrailing(stored.editorSidebarPlacementRawValue);
}

double SarnMainWindowSettings::sidebarWidth() const
{
    // No window width is given, so the result depends on the stored width alone.
    // effectiveSidebarWidth passes the actual window width and may give a different value for the
    // same preference.
    return SarnViewerLayoutMetrics::clampedSidebarWidth(stored.editorSidebarWidth, std::nullopt);
}

SarnViewerWidthRange SarnMainWindowSettings::sidebarWidthRange(double windowWidth) const
{
    return SarnViewerLayoutMetrics::sidebarWidthRange(windowWidth);
}

double SarnMainWindowSettings::effectiveSidebarWidth(double windowWidth) const
{
    return SarnViewerLayoutMetrics::clampedSidebarWidth(stored.editorSidebarWidth, windowWidth);
}

SarnViewerSize SarnMainWindowSettings::minimumEditorWindowSize() const
{
    // The width without a window width, so the minimum does not follow the window's own size.
    return SarnViewerLayoutMetrics::minimumWindowSize(
        view.isSidebarPinnedOpen && showsControlsSidebar(), sidebarWidth());
}

void SarnMainWindowSettings::setSidebarPlacement(SarnPreferencesStore &store, bool trailing)
{
    store.setEditorSidebarPlacementRawValue(sarn::sidebarPlacementRawValue(
        trailing ? SarnSidebarPlacement::Trailing : SarnSidebarPlacement::Leading));
}

void SarnMainWindowSettings::setSidebarWidth(SarnPreferencesStore &store, double width,
                                             double windowWidth)
{
    // Clamps against the window as it is now, before storing. If the window narrows later,
    // effectiveSidebarWidth clamps again on reading and the stored width stays, so it can return
    // when the window widens.
    store.setEditorSidebarWidth(SarnViewerLayoutMetrics::clampedSidebarWidth(width, windowWidth));
}

SarnExportSaveLocation SarnMainWindowSettings::exportSaveLocation() const
{
    return sarn::exportSaveLocationFromStored(stored.exportSaveLocationRawValue);
}

SarnImageExportFormat SarnMainWindowSettings::imageExportFormat() const
{
    return sarn::imageExportFormatFromStored(stored.imageExportFormatRawValue);
}

bool SarnMainWindowSettings::isVideoExportFormatMov() const
{
    // Any stored value that does not parse to Mov counts as false, so callers can treat false as
    // the other format.
    return sarn::videoExportFormatFromStored(stored.videoExportFormatRawValue) ==
           SarnVideoExportFormat::Mov;
}

SarnCaptureEngine SarnMainWindowSettings::captureEngine() const
{
    return sarn::captureEngineFromStored(stored.captureEngineRawValue);
}

bool SarnMainWindowSettings::recordsAt60fps() const
{
    return sarn::recordingFrameRateFromStored(stored.recordingFrameRateRawValue) ==
           SarnRecordingFrameRate::Fps60;
}

SarnGridSettings SarnMainWindowSettings::gridSettings() const
{
    // The arguments are positional and several share a type, so their order must match the
    // constructor: visibility, margin, opacity, columns, rows.
    return SarnGridSettings(stored.gridIsVisible, stored.gridMarginPercent,
                            stored.gridOpacityPercent, stored.gridColumns, stored.gridRows);
}

SarnRenderSettings SarnMainWindowSettings::renderSettings() const
{
    return SarnRenderSettings(view.selectedRenderResolution);
}

std::optional<SarnRenderSize> SarnMainWindowSettings::displayedRenderSize() const
{
    // A custom size wins even when a measured one exists. With neither, as before the first
    // measurement, the result is absent.
    if (const std::optional<SarnRenderSize> custom =
            view.selectedRenderResolution.customOutputSize())
        return custom;
    return view.measuredRenderSize;
}

bool SarnMainWindowSettings::hasFixedAspectRatio() const
{
    // This check has to come first, because value_or evaluates its argument even when a ratio is
    // selected, and that argument dereferences the document.
    if (!document.currentDocument)
        return false;
    // The ratio selected in the running editor overrides the one saved in the document. If the
    // document says one ratio and the editor has switched to "free", the answer is false.
    const QString ratio =
        document.selectedAspectRatio.value_or(document.currentDocument->session.ratio);
    return sarn::normalizedAspectRatio(ratio) != u"free"_s;
}

qint64 SarnMainWindowSettings::documentByteCountEstimate(
    const std::function<QByteArray(const SarnDocument &)> &textWithCurrentState) const
{
    const SarnDocument *current = document.currentDocument;
    if (!current)
        return 0;
    // An empty std::function would throw when called, so it is tested first and the stored text is
    // measured instead. Only exceptions derived from std::exception are absorbed; others reach the
    // caller.
    if (textWithCurrentState) {
        // An estimate only: a rewrite that fails falls back to the stored text unreported.
        try {
            return textWithCurrentState(*current).size();
        } catch (const std::exception &) {
        }
    }
    return current->text.size();
}

bool SarnMainWindowSettings::canSaveLocalFile() const
{
    // Offered for an open document whose source is not already a local file, so gallery and My
    // Sarns documents qualify.
    return document.currentDocument &&
           document.currentDocument->source.kind() != SarnDocumentSource::Kind::Local;
}

bool SarnMainWindowSettings::canSaveToMySarns() const
{
    // The item ID decides here, not the source kind: a document that already has one is not
    // offered for saving again.
    return document.currentDocument && !document.currentDocument->mySarnsItemID();
}

std::optional<QString> SarnMainWindowSettings::documentSourceKey() const
{
    const SarnDocument *current = document.currentDocument;
    if (!current)
        return std::nullopt;
    const QString path =
        current->url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    // My Sarns documents are keyed by item ID and ignore the path, so their key stays the same if
    // the URL changes. The prefixes keep a gallery path and an equal local path apart.
    switch (current->source.kind()) {
    case SarnDocumentSource::Kind::MySarns:
        return u"my-sarns:"_s + current->source.itemID();
    case SarnDocumentSource::Kind::Gallery:
        return u"gallery:"_s + path;
    case SarnDocumentSource::Kind::Local:
        break;
    }
    return u"local:"_s + path;
}

bool SarnMainWindowSettings::isNativeOverlayUIPresented() const
{
    // One open popover is enough, and so is a context target without any popover.
    return view.isOverlayOptionsPopoverPresented || view.isOverlayLayersPopoverPresented ||
           view.isPostEffectsPopoverPresented || view.nativeOverlayContextTarget.has_value();
}

std::optional<QUrl> SarnMainWindowSettings::downloadsDirectoryURL()
{
    // A folder the system names but nobody made (a new account's) is none: a panel started there
    // would offer a place where nothing can be written.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    // The order matters: first() must not be called on an empty list. Only the first folder is
    // considered, so a missing one gives no result even if the system lists others.
    if (folders.isEmpty() || folders.first().isEmpty() || !QFileInfo(folders.first()).isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(folders.first());
}

const QUrl &SarnMainWindowSettings::websiteURL()
{
    // A function-local static is built on the first call, once even with several threads, so the
    // returned reference stays valid for later callers. The other link getters rely on the same
    // pattern.
    static const QUrl url(linkTargets.website.toString());
    return url;
}

const QUrl &SarnMainWindowSettings::followUsURL()
{
    static const QUrl url(linkTargets.followUs.toString());
    return url;
}

const QUrl &SarnMainWindowSettings::creatorWebsiteURL()
{
    static const QUrl url(linkTargets.creatorWebsite.toString());
    return url;
}

const QUrl &SarnMainWindowSettings::creatorInstagramURL()
{
    static const QUrl url(linkTargets.creatorInstagram.toString());
    return url;
}

const QUrl &SarnMainWindowSettings::creatorLinkedInURL()
{
    static const QUrl url(linkTargets.creatorLinkedIn.toString());
    return url;
}

const QUrl &SarnMainWindowSettings::creatorEmailURL()
{
    // Strict parsing repairs nothing, so the subject is written already percent-encoded. Any new
    // text added to it must be encoded the same way, with %20 for a space.
    static const QUrl url(u"mailto:"_s + linkTargets.creatorEmailAddress.toString() +
                              u"?subject=Contact%20From%20Sarn.Kelm"_s,
                          QUrl::StrictMode);
    return url;
}
