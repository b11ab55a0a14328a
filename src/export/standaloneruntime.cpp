/*
 * Answers which configuration, document and icon a standalone setup uses, from one process-wide
 * state object and the resource folders. The document and icon lookups ask their override first
 * and fall back to resourceURL, which takes the first folder holding the named file. The
 * configuration override is only kept here: bundledConfiguration reads the resources regardless,
 * so a caller that wants the override asks configurationOverride for it.
 */
#include "standaloneruntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Process-wide values of the main thread; no lock, as nothing else touches them.
struct RuntimeState
{
    std::optional<SarnStandaloneAppConfiguration> configurationOverride;
    std::optional<QUrl> documentURLOverride;
    std::optional<QUrl> iconURLOverride;
    std::optional<QString> resourceDirectoryForTesting;
};

// Returned by reference, so the setters change the one instance and the references the getters
// hand out show later changes as well.
RuntimeState &state()
{
    static RuntimeState instance;
    return instance;
}

// A resource file by its path relative to a resource folder. The name comes from a
// configuration that a package may carry, so it must not reach outside the folder.
std::optional<QUrl> resourceURL(const QString &relativePath)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return std::nullopt;
    // Cleaning folds the inner steps first, so the check below need only look at the start:
    // "icons/../../x" becomes "../x" and is refused, while "icons/../x" becomes "x" and passes.
    const QString cleaned = QDir::cleanPath(relativePath);
    if (cleaned == u".."_s || cleaned.startsWith(u"../"_s))
        return std::nullopt;
    const QStringList directories = SarnStandaloneRuntime::resourceDirectories();
    for (const QString &directory : directories) {
        const QFileInfo file(QDir(directory).filePath(cleaned));
        // False for a folder, so a name such as ".", which passes the checks above, still finds
        // nothing.
        if (file.isFile())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return std::nullopt;
}

} // namespace

std::optional<SarnStandaloneAppConfiguration> SarnStandaloneRuntime::bundledConfiguration()
{
    const auto url = resourceURL(u"StandaloneConfig.json"_s);
    if (!url)
        return std::nullopt;
    QFile file(url->toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a read cut
    // short from a complete file.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    try {
        return SarnStandaloneAppConfiguration::fromJsonData(data);
    } catch (const SarnStandaloneDecodingError &) {
        // An unreadable configuration means the full editor, silently.
        return std::nullopt;
    }
}

std::optional<QUrl> SarnStandaloneRuntime::embeddedDocumentURL()
{
    if (state().documentURLOverride)
        return state().documentURLOverride;
    return resourceURL(u"Embedded.sarn"_s);
}

std::optional<QUrl> SarnStandaloneRuntime::bundledIconURL(
    const std::optional<SarnStandaloneAppConfiguration> &configuration)
{
    // Tested before resolvedIconURL is asked, as that one answers with the icon override even when
    // the configuration names no icon.
    if (!configuration || !configuration->iconFileName)
        return std::nullopt;
    return resolvedIconURL(*configuration);
}

std::optional<QUrl>
SarnStandaloneRuntime::resolvedIconURL(const SarnStandaloneAppConfiguration &configuration)
{
    if (state().iconURLOverride)
        return state().iconURLOverride;
    if (!configuration.iconFileName)
        return std::nullopt;
    return resourceURL(*configuration.iconFileName);
}

const std::optional<SarnStandaloneAppConfiguration> &SarnStandaloneRuntime::configurationOverride()
{
    return state().configurationOverride;
}

void SarnStandaloneRuntime::setConfigurationOverride(
    const std::optional<SarnStandaloneAppConfiguration> &value)
{
    state().configurationOverride = value;
}

const std::optional<QUrl> &SarnStandaloneRuntime::documentURLOverride()
{
    return state().documentURLOverride;
}

void SarnStandaloneRuntime::setDocumentURLOverride(const std::optional<QUrl> &value)
{
    state().documentURLOverride = value;
}

const std::optional<QUrl> &SarnStandaloneRuntime::iconURLOverride()
{
    return state().iconURLOverride;
}

void SarnStandaloneRuntime::setIconURLOverride(const std::optional<QUrl> &value)
{
    state().iconURLOverride = value;
}

// The test resource folder is no package override and stays set; passing an absent value to its
// own setter ends it.
void SarnStandaloneRuntime::clearOverrides()
{
    state().configurationOverride.reset();
    state().documentURLOverride.reset();
    state().iconURLOverride.reset();
}

QStringList SarnStandaloneRuntime::resourceDirectories()
{
    if (state().resourceDirectoryForTesting)
        return {*state().resourceDirectoryForTesting};
    // Without an application there is no executable folder to start from.
    if (!QCoreApplication::instance())
        return {};
    const QString executableDirectory = QCoreApplication::applicationDirPath();
    // With the executable in "/opt/kelm/bin" these are "/opt/kelm/share/sarn-kelm" and
    // "/opt/kelm/bin/resources". Whether they exist is not checked here; resourceURL simply finds
    // no file in a missing one.
    return {QDir::cleanPath(executableDirectory + u"/../share/sarn-kelm"_s),
            QDir::cleanPath(executableDirectory + u"/resources"_s)};
}

void SarnStandaloneRuntime::setResourceDirectoryForTesting(const std::optional<QString> &directory)
{
    state().resourceDirectoryForTesting = directory;
}
