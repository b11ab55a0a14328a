// Wire names and sheet texts of the three standalone enumerations.
#include "standaloneconfiguration.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a case from its raw value only on an exact, case-sensitive match.
template<typename Enum>
std::optional<Enum> caseForRawValue(const QList<Enum> &cases, QString (*rawValue)(Enum),
                                    const QString &text)
{
    // Searches by writing each case out and comparing, so reading and writing share one set of
    // names and cannot drift apart.
    for (const Enum value : cases) {
        if (rawValue(value) == text)
            return value;
    }
    // The caller decides what an unknown text means; the configuration's reader turns it into an
    // error.
    return std::nullopt;
}

} // namespace

namespace sarn {

// Reading a raw value searches this list. A case left out here could still be written but would
// not be read back.
QList<SarnStandaloneOverlayMode> standaloneOverlayModes()
{
    return {SarnStandaloneOverlayMode::Remove, SarnStandaloneOverlayMode::Locked,
            SarnStandaloneOverlayMode::Editable};
}

QList<SarnStandaloneLaunchMode> standaloneLaunchModes()
{
    return {SarnStandaloneLaunchMode::Editor, SarnStandaloneLaunchMode::Visual};
}

QList<SarnStandaloneDistributionFormat> standaloneDistributionFormats()
{
    return {SarnStandaloneDistributionFormat::Zip, SarnStandaloneDistributionFormat::Dmg};
}

QString standaloneOverlayModeRawValue(SarnStandaloneOverlayMode mode)
{
    // There is no default branch, so compilers that check switches over enumerations can point out
    // a newly added case.
    switch (mode) {
    case SarnStandaloneOverlayMode::Remove:
        return u"remove"_s;
    case SarnStandaloneOverlayMode::Locked:
        return u"locked"_s;
    case SarnStandaloneOverlayMode::Editable:
        return u"editable"_s;
    }
    // Reached only by a value outside the named cases; the result agrees with the configuration's
    // initial mode.
    return u"locked"_s;
}

std::optional<SarnStandaloneOverlayMode> standaloneOverlayModeFromRawValue(const QString &text)
{
    // "locked" gives Locked, while "Locked" or an empty text gives nothing.
    return caseForRawValue(standaloneOverlayModes(), &standaloneOverlayModeRawValue, text);
}

QString standaloneLaunchModeRawValue(SarnStandaloneLaunchMode mode)
{
    // Whatever is not Visual is written as "editor", so a third mode would need its own branch
    // here, or it would read back as Editor.
    return mode == SarnStandaloneLaunchMode::Visual ? u"visual"_s : u"editor"_s;
}

std::optional<SarnStandaloneLaunchMode> standaloneLaunchModeFromRawValue(const QString &text)
{
    return caseForRawValue(standaloneLaunchModes(), &standaloneLaunchModeRawValue, text);
}

QString standaloneLaunchModeDetail(SarnStandaloneLaunchMode mode)
{
    return mode == SarnStandaloneLaunchMode::Visual ? u"Start on the visual only."_s
                                                    : u"Start with the controls sidebar open."_s;
}

QString standaloneDistributionFormatRawValue(SarnStandaloneDistributionFormat format)
{
    // This is the stored name, not the file extension: for Dmg they are "dmg" and "tar.xz".
    return format == SarnStandaloneDistributionFormat::Dmg ? u"dmg"_s : u"zip"_s;
}

std::optional<SarnStandaloneDistributionFormat>
standaloneDistributionFormatFromRawValue(const QString &text)
{
    // Accepts "zip" and "dmg" only; the title and extension "tar.xz" are not raw values and give
    // nothing.
    return caseForRawValue(standaloneDistributionFormats(), &standaloneDistributionFormatRawValue,
                           text);
}

// The disk-image case keeps its wire name; no Linux tool here writes a disk image, so what
// people see names the xz-compressed tarball written in its place.
QString standaloneDistributionFormatTitle(SarnStandaloneDistributionFormat format)
{
    return format == SarnStandaloneDistributionFormat::Dmg ? u"tar.xz"_s : u"ZIP"_s;
}

QString standaloneDistributionFormatFileExtension(SarnStandaloneDistributionFormat format)
{
    // Comes without a leading dot, so code that builds a file name has to add one.
    return format == SarnStandaloneDistributionFormat::Dmg ? u"tar.xz"_s : u"zip"_s;
}

QString standaloneDistributionFormatSymbolName(SarnStandaloneDistributionFormat format)
{
    return format == SarnStandaloneDistributionFormat::Dmg ? u"externaldrive.fill"_s
                                                           : u"archivebox.fill"_s;
}

QString standaloneDistributionFormatDetail(SarnStandaloneDistributionFormat format)
{
    return format == SarnStandaloneDistributionFormat::Dmg
               ? u"Compressed tarball with your exported tool, in place of a disk image."_s
               : u"Shareable archive with your exported tool."_s;
}

} // namespace sarn
