/*
 * Keeps the draft behind the export sheet and tells the view what to redraw when it changes.
 * Setters for the app's options edit a copy of the configuration and pass it to
 * changeConfiguration, which stores it and signals only on a real difference. The output format
 * and the icon lie outside the configuration and signal for themselves. Export, cancel and both
 * icon requests leave as signals; their owner answers through dismiss, setIsExporting,
 * setProgress, setIconURL and finishCanvasIconCapture. present must come first for each showing,
 * because it replaces the draft and ends a capture left from before.
 */
#include "standaloneexportsheet.h"

#include <export/standaloneicon.h>
#include <settings/editorbackgroundswatches.h>
#include <settings/hexcolortext.h>

#include <QBuffer>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in when the stored custom colour cannot be read. It equals QColor(255, 35, 4), as FF is
// 255, 23 is 35 and 04 is 4.
const QString defaultCustomHex = u"#FF2304"_s;
// The accepted mode names: the setters ignore other text, and editorBackgroundMode reads an
// unknown stored value as default.
const QStringList backgroundModes = {u"default"_s, u"white"_s, u"black"_s, u"gray"_s, u"custom"_s};
const QStringList appearanceModes = {u"auto"_s, u"light"_s, u"dark"_s};

// A small PNG of the picture for the sheet's preview; empty when the file is no picture.
QString previewDataAddress(const QUrl &url)
{
    const std::optional<QImage> image = SarnStandaloneIcon::readIconFile(url.toLocalFile());
    if (!image || image->isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Scales until the picture covers 256 by 256 and keeps its shape without cropping: 1000 by 500
    // becomes 512 by 256.
    image->scaled(256, 256, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
        .save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

} // namespace

StandaloneExportSheet::StandaloneExportSheet(QObject *parent)
    : QObject(parent)
{
    // The swatches depend on the draft's custom colour and background mode, so a change of the
    // draft refreshes them too.
    connect(this, &StandaloneExportSheet::draftChanged, this,
            &StandaloneExportSheet::swatchesChanged);
    // canUseCanvasAsIcon is false during an export, so its readers must hear of export state
    // changes as well.
    connect(this, &StandaloneExportSheet::exportStateChanged, this,
            &StandaloneExportSheet::canvasIconChanged);
}

void StandaloneExportSheet::changeConfiguration(const SarnStandaloneAppConfiguration &configuration)
{
    // Setting a value it already has sends no signal, so a view that writes back what it has just
    // read starts no loop.
    if (configuration == m_draft.configuration)
        return;
    m_draft.configuration = configuration;
    Q_EMIT draftChanged();
    // canExport depends on the app name, which is part of the configuration.
    Q_EMIT exportStateChanged();
}

void StandaloneExportSheet::setAppName(const QString &name)
{
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.appName = name;
    // The identifier follows the name on each call and has no setter of its own here.
    configuration.bundleIdentifier = SarnStandaloneAppConfiguration::defaultBundleIdentifier(name);
    changeConfiguration(configuration);
}

void StandaloneExportSheet::setAppearanceMode(const QString &mode)
{
    if (!appearanceModes.contains(mode))
        return;
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.appearanceModeRawValue = mode;
    changeConfiguration(configuration);
}

QString StandaloneExportSheet::editorBackgroundMode() const
{
    const QString stored = m_draft.configuration.editorBackgroundModeRawValue;
    return backgroundModes.contains(stored) ? stored : u"default"_s;
}

void StandaloneExportSheet::setEditorBackgroundMode(const QString &mode)
{
    if (!backgroundModes.contains(mode))
        return;
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.editorBackgroundModeRawValue = mode;
    changeConfiguration(configuration);
}

QColor StandaloneExportSheet::customColor() const
{
    // Two fallbacks apply: text that does not normalise becomes the default hex, and a hex that
    // still gives no colour becomes the same colour in numbers.
    const std::optional<QString> hex = SarnStandaloneAppConfiguration::normalizedColorHex(
        m_draft.configuration.editorBackgroundCustomColorHex);
    return sarn::colorFromHexText(hex.value_or(defaultCustomHex)).value_or(QColor(255, 35, 4));
}

void StandaloneExportSheet::setCustomColor(const QColor &color)
{
    if (!color.isValid())
        return;
    const QColor srgb = color.toRgb();
    // Rounds instead of cutting off, so a channel stored as slightly under 35/255 still gives 35
    // and not 34.
    const auto component = [](float value) { return int(std::lround(value * 255.0f)); };
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    // Each channel takes two hex digits padded with zero: 255, 35 and 4 give #ff2304, then #FF2304
    // in capitals. Alpha is dropped.
    configuration.editorBackgroundCustomColorHex =
        u"#%1%2%3"_s.arg(component(srgb.redF()), 2, 16, QChar(u'0'))
            .arg(component(srgb.greenF()), 2, 16, QChar(u'0'))
            .arg(component(srgb.blueF()), 2, 16, QChar(u'0'))
            .toUpper();
    // Picking a colour also selects the custom background, so the pick shows without a second
    // step.
    configuration.editorBackgroundModeRawValue = u"custom"_s;
    changeConfiguration(configuration);
}

void StandaloneExportSheet::setAllowStillCapture(bool value)
{
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.allowStillCapture = value;
    changeConfiguration(configuration);
}

void StandaloneExportSheet::setAllowVideoCapture(bool value)
{
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.allowVideoCapture = value;
    changeConfiguration(configuration);
}

QString StandaloneExportSheet::overlayMode() const
{
    return sarn::standaloneOverlayModeRawValue(m_draft.configuration.overlayMode);
}

void StandaloneExportSheet::setOverlayMode(const QString &mode)
{
    const auto value = sarn::standaloneOverlayModeFromRawValue(mode);
    // Text that names no known mode leaves the draft as it was.
    if (!value)
        return;
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.overlayMode = *value;
    changeConfiguration(configuration);
}

// Hiding the sidebar starts the tool on its visual; showing it again keeps that choice.
void StandaloneExportSheet::setShowsControlsSidebar(bool value)
{
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.showsControlsSidebar = value;
    if (!value)
        configuration.launchMode = SarnStandaloneLaunchMode::Visual;
    changeConfiguration(configuration);
}

QString StandaloneExportSheet::launchMode() const
{
    return sarn::standaloneLaunchModeRawValue(m_draft.configuration.launchMode);
}

void StandaloneExportSheet::setLaunchMode(const QString &mode)
{
    const auto value = sarn::standaloneLaunchModeFromRawValue(mode);
    if (!value)
        return;
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.launchMode = *value;
    changeConfiguration(configuration);
}

void StandaloneExportSheet::setAllowsHistorySelection(bool value)
{
    SarnStandaloneAppConfiguration configuration = m_draft.configuration;
    configuration.allowsHistorySelection = value;
    changeConfiguration(configuration);
}

QString StandaloneExportSheet::distributionFormat() const
{
    return sarn::standaloneDistributionFormatRawValue(m_draft.distributionFormat);
}

void StandaloneExportSheet::setDistributionFormat(const QString &format)
{
    const auto value = sarn::standaloneDistributionFormatFromRawValue(format);
    // The format is not part of the configuration, so changeConfiguration cannot compare it and
    // the check is made here.
    if (!value || *value == m_draft.distributionFormat)
        return;
    m_draft.distributionFormat = *value;
    Q_EMIT draftChanged();
    // The Export button's title contains the format's title, and it is refreshed by this signal.
    Q_EMIT exportStateChanged();
}

QString StandaloneExportSheet::formatSymbol() const
{
    return sarn::standaloneDistributionFormatSymbolName(m_draft.distributionFormat);
}

QString StandaloneExportSheet::formatDetail() const
{
    return sarn::standaloneDistributionFormatDetail(m_draft.distributionFormat);
}

QString StandaloneExportSheet::exportButtonTitle() const
{
    if (m_isExporting)
        return u"Exporting\u2026"_s;
    return u"Export "_s + sarn::standaloneDistributionFormatTitle(m_draft.distributionFormat);
}

bool StandaloneExportSheet::canExport() const
{
    // A name made only of spaces counts as empty and keeps Export off.
    return !m_isExporting && !m_draft.configuration.appName.trimmed().isEmpty();
}

QVariantList StandaloneExportSheet::swatches() const
{
    return sarn::editorBackgroundSwatchEntries(
        sarn::editorBackgroundHexText(customColor()).value_or(defaultCustomHex), m_isDarkInterface,
        editorBackgroundMode());
}

void StandaloneExportSheet::setIsDarkInterface(bool dark)
{
    if (dark == m_isDarkInterface)
        return;
    m_isDarkInterface = dark;
    Q_EMIT swatchesChanged();
}

void StandaloneExportSheet::setColorPickerPresented(bool presented)
{
    if (presented == m_isColorPickerPresented)
        return;
    m_isColorPickerPresented = presented;
    Q_EMIT colorPickerChanged();
}

void StandaloneExportSheet::chooseEditorBackground(const QString &rawValue)
{
    if (!backgroundModes.contains(rawValue))
        return;
    setEditorBackgroundMode(rawValue);
    if (rawValue == u"custom") {
        // Closing first makes colorPickerChanged fire even when the picker is already marked as
        // open. If it was closed, the first call does nothing and only the opening is signalled.
        setColorPickerPresented(false);
        setColorPickerPresented(true);
    }
}

void StandaloneExportSheet::present(const SarnDocument *document)
{
    // Replaces the whole draft, so edits from an earlier showing are lost. The running export
    // flag, the interface scheme and the canvas capability are kept.
    m_draft = SarnStandaloneExportDraft::defaultDraft(document);
    m_iconPreview.clear();
    m_progress = 0;
    // A picture still being taken for an earlier showing is not this draft's.
    m_isCapturingCanvasIcon = false;
    Q_EMIT canvasIconChanged();
    Q_EMIT draftChanged();
    Q_EMIT exportStateChanged();
    Q_EMIT progressChanged();
    // Comes last, so a view that opens on presentedChanged finds the fresh draft. A sheet already
    // open gets the new draft without this signal.
    if (!m_isPresented) {
        m_isPresented = true;
        Q_EMIT presentedChanged();
    }
}

void StandaloneExportSheet::dismiss()
{
    if (!m_isPresented)
        return;
    m_isPresented = false;
    // The picker closes with the sheet, so it is not still marked open at the next showing. The
    // draft stays until present replaces it.
    setColorPickerPresented(false);
    Q_EMIT presentedChanged();
}

void StandaloneExportSheet::setIsExporting(bool exporting)
{
    if (exporting == m_isExporting)
        return;
    m_isExporting = exporting;
    // Reset before exportStateChanged, so the view does not start a new export at the last one's
    // progress.
    if (exporting)
        setProgress(0);
    Q_EMIT exportStateChanged();
}

void StandaloneExportSheet::setProgress(double fraction)
{
    // qFuzzyCompare is relative and does not work near zero, so both sides are moved up by 1: two
    // zeros compare as 1 and 1.
    if (qFuzzyCompare(fraction + 1, m_progress + 1))
        return;
    m_progress = fraction;
    Q_EMIT progressChanged();
}

void StandaloneExportSheet::setIconURL(const QUrl &url)
{
    m_draft.iconURL = url;
    m_iconPreview = previewDataAddress(url);
    Q_EMIT draftChanged();
}

void StandaloneExportSheet::exportDraft()
{
    // Checked here too, because the view can call this whatever state its button shows.
    if (canExport())
        Q_EMIT exportRequested(m_draft);
}

void StandaloneExportSheet::cancel()
{
    // Only asks; the sheet stays open until its owner calls dismiss. During an export nothing is
    // sent.
    if (!m_isExporting)
        Q_EMIT cancelRequested();
}

void StandaloneExportSheet::chooseIconImage()
{
    Q_EMIT iconImageRequested();
}

bool StandaloneExportSheet::canUseCanvasAsIcon() const
{
    return m_canCaptureCanvasIcon && !m_isCapturingCanvasIcon && !m_isExporting;
}

void StandaloneExportSheet::setCanCaptureCanvasIcon(bool can)
{
    if (can == m_canCaptureCanvasIcon)
        return;
    m_canCaptureCanvasIcon = can;
    Q_EMIT canvasIconChanged();
}

void StandaloneExportSheet::useCanvasAsIcon()
{
    if (!canUseCanvasAsIcon())
        return;
    // Set before the request goes out, because the owner may answer inside the signal, and
    // finishCanvasIconCapture ignores an answer when no capture is marked.
    m_isCapturingCanvasIcon = true;
    Q_EMIT canvasIconChanged();
    Q_EMIT canvasIconRequested();
}

void StandaloneExportSheet::finishCanvasIconCapture(const std::optional<QUrl> &icon)
{
    // No capture is waiting, for example because present cleared the flag, so a late picture must
    // not change the new draft's icon.
    if (!m_isCapturingCanvasIcon)
        return;
    // Without a picture the icon chosen before stays, and the button is still freed below.
    if (icon)
        setIconURL(*icon);
    m_isCapturingCanvasIcon = false;
    Q_EMIT canvasIconChanged();
}
