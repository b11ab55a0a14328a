/*
 * Converts the preferences' enumerations to their stored raw values and display texts, and back.
 * Except for frame rates, each enumeration has one static table, and its list of cases, its texts
 * and its search by raw value are all drawn from that table. The FromRawValue functions report an
 * unknown value as none, while the FromStored functions replace it with a fixed case, so that an
 * old or damaged setting still gives something usable. The background functions first resolve mode
 * and custom text to one hexadecimal colour, then derive the colour and its lightness from it.
 */
#include "storedpreferences.h"

#include "hexcolortext.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// One case of an enumeration: its raw value and the texts pickers show for it.
template<typename E>
struct CaseRow
{
    // rowOf() matches on this and takes the first hit, so a case should have one row.
    E value;
    // This is what the settings file holds. Changing it makes a choice saved earlier unknown, and
    // the FromStored function then gives its fallback.
    QString rawValue;
    QString title;
    QString detail; // or the symbol name, or the file extension: the type's third text
};

// Returns a reference into rows, so the list must outlive its use; the callers pass the static
// tables. The list must not be empty, as the fallback takes its first row.
template<typename E>
const CaseRow<E> &rowOf(const QList<CaseRow<E>> &rows, E value)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [value](const CaseRow<E> &row) { return row.value == value; });
    // Every enumerator has a row, so the first row is only a guard against a bad cast.
    return found == rows.cend() ? rows.first() : *found;
}

// The match is exact, case included: "dark" finds the Dark appearance, while its title "Dark"
// gives none.
template<typename E>
std::optional<E> valueOf(const QList<CaseRow<E>> &rows, const QString &rawValue)
{
    for (const CaseRow<E> &row : rows) {
        if (row.rawValue == rawValue)
            return row.value;
    }
    return std::nullopt;
}

// Keeps the order of the rows, so reordering a table reorders the list of cases made from it.
template<typename E>
QList<E> valuesOf(const QList<CaseRow<E>> &rows)
{
    QList<E> values;
    for (const CaseRow<E> &row : rows)
        values.append(row.value);
    return values;
}

const QList<CaseRow<SarnAppearanceMode>> &appearanceRows()
{
    // Being local to the function, the table is built on first use, so code that runs during
    // static initialisation can call this too.
    static const QList<CaseRow<SarnAppearanceMode>> rows = {
        {SarnAppearanceMode::Auto, u"auto"_s, u"Auto"_s, u"circle.lefthalf.filled"_s},
        {SarnAppearanceMode::Light, u"light"_s, u"Light"_s, u"sun.max.fill"_s},
        {SarnAppearanceMode::Dark, u"dark"_s, u"Dark"_s, u"moon.fill"_s},
    };
    return rows;
}

const QList<CaseRow<SarnEditorBackgroundMode>> &backgroundRows()
{
    // The swatches follow this order, since they are built from the list of modes taken from this
    // table.
    static const QList<CaseRow<SarnEditorBackgroundMode>> rows = {
        {SarnEditorBackgroundMode::DefaultBackground, u"default"_s, u"Default"_s,
         u"Original editor background."_s},
        {SarnEditorBackgroundMode::White, u"white"_s, u"White"_s, u"White window background."_s},
        {SarnEditorBackgroundMode::Black, u"black"_s, u"Black"_s, u"Black window background."_s},
        {SarnEditorBackgroundMode::Gray, u"gray"_s, u"Gray"_s, u"Gray window background."_s},
        {SarnEditorBackgroundMode::Custom, u"custom"_s, u"Custom"_s, u"Custom window color."_s},
    };
    return rows;
}

const QList<CaseRow<SarnExportSaveLocation>> &saveLocationRows()
{
    static const QList<CaseRow<SarnExportSaveLocation>> rows = {
        {SarnExportSaveLocation::AskEachTime, u"askEachTime"_s, u"Ask each session"_s,
         u"Choose a folder once per open .sarn."_s},
        {SarnExportSaveLocation::SameAsSarnFile, u"sameAsSarnFile"_s, u"Same as .sarn file"_s,
         u"Save beside the open .sarn file."_s},
        {SarnExportSaveLocation::CustomFolder, u"customFolder"_s, u"Custom folder"_s,
         u"Save every export to one folder."_s},
    };
    return rows;
}

const QList<CaseRow<SarnImageExportFormat>> &imageFormatRows()
{
    // The raw value and the file extension differ for JPEG: the setting holds "jpeg" while the
    // extension is "jpg". Extensions carry no dot.
    static const QList<CaseRow<SarnImageExportFormat>> rows = {
        {SarnImageExportFormat::Png, u"png"_s, u"PNG"_s, u"png"_s},
        {SarnImageExportFormat::Jpeg, u"jpeg"_s, u"JPEG"_s, u"jpg"_s},
        {SarnImageExportFormat::Webp, u"webp"_s, u"WebP"_s, u"webp"_s},
    };
    return rows;
}

const QList<CaseRow<SarnVideoExportFormat>> &videoFormatRows()
{
    // The third text is empty because no video function reads it; the same goes for the capture
    // engines below.
    static const QList<CaseRow<SarnVideoExportFormat>> rows = {
        {SarnVideoExportFormat::Mp4, u"mp4"_s, u"MP4"_s, QString()},
        {SarnVideoExportFormat::Mov, u"mov"_s, u"MOV"_s, QString()},
        {SarnVideoExportFormat::Webm, u"webm"_s, u"WebM"_s, QString()},
    };
    return rows;
}

const QList<CaseRow<SarnCaptureEngine>> &captureEngineRows()
{
    // The title and the raw value differ for Standard: it is shown as "Default" but stored as
    // "standard".
    static const QList<CaseRow<SarnCaptureEngine>> rows = {
        {SarnCaptureEngine::Standard, u"standard"_s, u"Default"_s, QString()},
        {SarnCaptureEngine::Advanced, u"advanced"_s, u"Advanced"_s, QString()},
    };
    return rows;
}

QColor defaultBackgroundColor(bool isDarkInterface)
{
    // Both colours are partly transparent, which six-digit text cannot express. That is why the
    // default background is a QColor here and has no hexadecimal form.
    return isDarkInterface ? QColor::fromRgbF(0.05f, 0.05f, 0.06f, 0.72f)
                           : QColor::fromRgbF(0.97f, 0.97f, 0.95f, 0.78f);
}

} // namespace

namespace sarn {

const QList<SarnAppearanceMode> &allAppearanceModes()
{
    static const QList<SarnAppearanceMode> values = valuesOf(appearanceRows());
    return values;
}

QString appearanceModeRawValue(SarnAppearanceMode mode)
{
    return rowOf(appearanceRows(), mode).rawValue;
}

std::optional<SarnAppearanceMode> appearanceModeFromRawValue(const QString &text)
{
    return valueOf(appearanceRows(), text);
}

SarnAppearanceMode appearanceModeFromStored(const QString &text)
{
    // The fallback is written out here and not taken from defaultAppearanceMode, which the
    // preferences store uses for a missing key. A change to that default does not reach this line;
    // the other FromStored functions work the same way.
    return appearanceModeFromRawValue(text).value_or(SarnAppearanceMode::Auto);
}

QString appearanceModeTitle(SarnAppearanceMode mode)
{
    return rowOf(appearanceRows(), mode).title;
}

QString appearanceModeSystemImage(SarnAppearanceMode mode)
{
    return rowOf(appearanceRows(), mode).detail;
}

std::optional<SarnColorScheme> appearanceModeColorScheme(SarnAppearanceMode mode)
{
    // Auto leaves the switch and gives none, meaning that no scheme is fixed. With no default
    // label, compilers can warn about a new mode that has no case.
    switch (mode) {
    case SarnAppearanceMode::Light:
        return SarnColorScheme::Light;
    case SarnAppearanceMode::Dark:
        return SarnColorScheme::Dark;
    case SarnAppearanceMode::Auto:
        break;
    }
    return std::nullopt;
}

QString appearanceModeCSSColorScheme(SarnAppearanceMode mode)
{
    switch (mode) {
    case SarnAppearanceMode::Light:
        return u"light"_s;
    case SarnAppearanceMode::Dark:
        return u"dark"_s;
    case SarnAppearanceMode::Auto:
        break;
    }
    // In CSS this value says that both schemes are supported, so the browser picks by the user's
    // preference.
    return u"light dark"_s;
}

const QList<SarnEditorBackgroundMode> &allEditorBackgroundModes()
{
    static const QList<SarnEditorBackgroundMode> values = valuesOf(backgroundRows());
    return values;
}

QString editorBackgroundModeRawValue(SarnEditorBackgroundMode mode)
{
    return rowOf(backgroundRows(), mode).rawValue;
}

std::optional<SarnEditorBackgroundMode> editorBackgroundModeFromRawValue(const QString &text)
{
    return valueOf(backgroundRows(), text);
}

SarnEditorBackgroundMode editorBackgroundModeFromStored(const QString &text)
{
    return editorBackgroundModeFromRawValue(text).value_or(
        SarnEditorBackgroundMode::DefaultBackground);
}

QString editorBackgroundModeTitle(SarnEditorBackgroundMode mode)
{
    return rowOf(backgroundRows(), mode).title;
}

QString editorBackgroundModeDetail(SarnEditorBackgroundMode mode)
{
    return rowOf(backgroundRows(), mode).detail;
}

std::optional<QString> editorBackgroundNormalizedCustomHex(const QString &text)
{
    return normalizedHexColorText(text);
}

std::optional<QString> editorBackgroundResolvedHex(SarnEditorBackgroundMode mode,
                                                   const QString &customHex)
{
    // None means that the mode has no single opaque colour, which holds for the default background
    // alone. The preset texts are already in normal form.
    switch (mode) {
    case SarnEditorBackgroundMode::DefaultBackground:
        return std::nullopt;
    case SarnEditorBackgroundMode::White:
        return u"#FFFFFF"_s;
    case SarnEditorBackgroundMode::Black:
        return u"#000000"_s;
    case SarnEditorBackgroundMode::Gray:
        return u"#73757A"_s;
    case SarnEditorBackgroundMode::Custom:
        break;
    }
    // A custom " ff8000 " becomes "#FF8000"; the short form "#F80" is refused and gives the
    // default custom colour.
    return editorBackgroundNormalizedCustomHex(customHex).value_or(
        editorBackgroundDefaultCustomColorHex);
}

QColor editorBackgroundColor(SarnEditorBackgroundMode mode, const QString &customHex,
                             bool isDarkInterface)
{
    const std::optional<QString> hex = editorBackgroundResolvedHex(mode, customHex);
    const std::optional<QColor> color = hex ? colorFromNormalizedHex(*hex) : std::nullopt;
    // Reached with no colour for the default background, whose look depends on the interface. The
    // interface's darkness has no effect on a mode whose text parses.
    return color.value_or(defaultBackgroundColor(isDarkInterface));
}

bool editorBackgroundIsLightBackground(SarnEditorBackgroundMode mode, const QString &customHex,
                                       bool isDarkInterface)
{
    const std::optional<QString> hex = editorBackgroundResolvedHex(mode, customHex);
    // The default background follows the interface, so it is light exactly when the interface is
    // not dark.
    if (!hex)
        return !isDarkInterface;
    // The preset gray, 115, 117 and 122, comes to about 0.459 and counts as dark. Pure green, at
    // 0.587, lies just above the limit and counts as light.
    return relativeLuminance(*hex) > 0.58;
}

std::optional<QColor> colorFromNormalizedHex(const QString &text)
{
    // Despite the name, the text need not be normalised: "ff0000" without "#" parses as well.
    return colorFromHexText(text);
}

double relativeLuminance(const QString &text)
{
    // Text that is no colour gives 0, the same as black, so a caller cannot tell the two apart.
    const std::optional<QColor> color = colorFromHexText(text);
    if (!color)
        return 0;
    const double red = double(color->red()) / 255.0;
    const double green = double(color->green()) / 255.0;
    const double blue = double(color->blue()) / 255.0;
    // The weights add up to 1, so the result runs from 0 to 1. They are applied to the sRGB values
    // as they stand, without linearising them, so results are not comparable with the relative
    // luminance of the WCAG contrast formula. The light-background limit is set on this scale and
    // would have to move with any change here.
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

const QList<SarnExportSaveLocation> &allExportSaveLocations()
{
    static const QList<SarnExportSaveLocation> values = valuesOf(saveLocationRows());
    return values;
}

QString exportSaveLocationRawValue(SarnExportSaveLocation location)
{
    return rowOf(saveLocationRows(), location).rawValue;
}

std::optional<SarnExportSaveLocation> exportSaveLocationFromRawValue(const QString &text)
{
    return valueOf(saveLocationRows(), text);
}

SarnExportSaveLocation exportSaveLocationFromStored(const QString &text)
{
    return exportSaveLocationFromRawValue(text).value_or(SarnExportSaveLocation::AskEachTime);
}

QString exportSaveLocationTitle(SarnExportSaveLocation location)
{
    return rowOf(saveLocationRows(), location).title;
}

QString exportSaveLocationDetail(SarnExportSaveLocation location)
{
    return rowOf(saveLocationRows(), location).detail;
}

const QList<SarnImageExportFormat> &allImageExportFormats()
{
    static const QList<SarnImageExportFormat> values = valuesOf(imageFormatRows());
    return values;
}

QString imageExportFormatRawValue(SarnImageExportFormat format)
{
    return rowOf(imageFormatRows(), format).rawValue;
}

std::optional<SarnImageExportFormat> imageExportFormatFromRawValue(const QString &text)
{
    return valueOf(imageFormatRows(), text);
}

SarnImageExportFormat imageExportFormatFromStored(const QString &text)
{
    return imageExportFormatFromRawValue(text).value_or(SarnImageExportFormat::Png);
}

QString imageExportFormatTitle(SarnImageExportFormat format)
{
    return rowOf(imageFormatRows(), format).title;
}

QString imageExportFormatFileExtension(SarnImageExportFormat format)
{
    return rowOf(imageFormatRows(), format).detail;
}

const QList<SarnVideoExportFormat> &allVideoExportFormats()
{
    static const QList<SarnVideoExportFormat> values = valuesOf(videoFormatRows());
    return values;
}

QString videoExportFormatRawValue(SarnVideoExportFormat format)
{
    return rowOf(videoFormatRows(), format).rawValue;
}

std::optional<SarnVideoExportFormat> videoExportFormatFromRawValue(const QString &text)
{
    return valueOf(videoFormatRows(), text);
}

SarnVideoExportFormat videoExportFormatFromStored(const QString &text)
{
    return videoExportFormatFromRawValue(text).value_or(SarnVideoExportFormat::Mp4);
}

QString videoExportFormatTitle(SarnVideoExportFormat format)
{
    return rowOf(videoFormatRows(), format).title;
}

const QStringList &videoExportFormatRendererMimeTypes()
{
    // The list runs from types naming a codec to the bare container and is the same whatever
    // export format is chosen; it has no MOV or WebM entry.
    static const QStringList types = {u"video/mp4;codecs=avc1.42E01E"_s, u"video/mp4;codecs=h264"_s,
                                      u"video/mp4"_s};
    return types;
}

const QList<SarnCaptureEngine> &allCaptureEngines()
{
    static const QList<SarnCaptureEngine> values = valuesOf(captureEngineRows());
    return values;
}

QString captureEngineRawValue(SarnCaptureEngine engine)
{
    return rowOf(captureEngineRows(), engine).rawValue;
}

std::optional<SarnCaptureEngine> captureEngineFromRawValue(const QString &text)
{
    return valueOf(captureEngineRows(), text);
}

SarnCaptureEngine captureEngineFromStored(const QString &text)
{
    // The engine's name in earlier versions.
    if (text == u"screenCaptureKit"_s)
        return SarnCaptureEngine::Advanced;
    // The older name is known to this function only: captureEngineFromRawValue() gives none for
    // it, so stored text has to come through here.
    return captureEngineFromRawValue(text).value_or(SarnCaptureEngine::Standard);
}

QString captureEngineTitle(SarnCaptureEngine engine)
{
    return rowOf(captureEngineRows(), engine).title;
}

const QList<SarnRecordingFrameRate> &allRecordingFrameRates()
{
    // There is no table for frame rates, so a new rate must be added to this list by hand, or
    // recordingFrameRateFromRawValue() will not find it.
    static const QList<SarnRecordingFrameRate> values = {SarnRecordingFrameRate::Fps30,
                                                         SarnRecordingFrameRate::Fps60};
    return values;
}

int recordingFrameRateRawValue(SarnRecordingFrameRate rate)
{
    // The enumerator's own number is both the stored value and the figure in the title, so
    // renumbering one changes the meaning of saved settings.
    return static_cast<int>(rate);
}

std::optional<SarnRecordingFrameRate> recordingFrameRateFromRawValue(qint64 value)
{
    for (SarnRecordingFrameRate rate : allRecordingFrameRates()) {
        // The int is widened to 64 bits for the comparison, so a huge stored number cannot wrap
        // round to a valid rate.
        if (recordingFrameRateRawValue(rate) == value)
            return rate;
    }
    return std::nullopt;
}

SarnRecordingFrameRate recordingFrameRateFromStored(qint64 value)
{
    // Tests for 60 directly and not through the list: 59 and 120 both give Fps30, and a newly
    // added rate would too until it is handled here.
    return value == 60 ? SarnRecordingFrameRate::Fps60 : SarnRecordingFrameRate::Fps30;
}

QString recordingFrameRateTitle(SarnRecordingFrameRate rate)
{
    return QString::number(recordingFrameRateRawValue(rate)) + u" fps"_s;
}

} // namespace sarn
