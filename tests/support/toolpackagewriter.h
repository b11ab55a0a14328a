// Writes a ".sarntool" package folder the way an export lays it out: "manifest.json" at the root,
// the configuration in "config/StandaloneConfig.json", the document as "Embedded.sarn", the
// "assets" and "scenes" folders and, when given, the icon as "icon.png". Tests make packages of
// the bundled samples with it.
#pragma once

#include <export/standaloneconfiguration.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

namespace sarn::test {

inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The package folder "<folder>/<packageName>.sarntool" holding the document; its path, or empty
// when writing failed.
inline QString writeToolPackage(const QString &folder, const QString &packageName,
                                const QByteArray &documentText,
                                SarnStandaloneAppConfiguration configuration,
                                const QImage &icon = {})
{
    const QString package = QDir(folder).filePath(packageName + QStringLiteral(".sarntool"));
    QDir(package).removeRecursively();
    if (!QDir().mkpath(package + QStringLiteral("/assets")) ||
        !QDir().mkpath(package + QStringLiteral("/scenes")))
        return {};
    if (!icon.isNull()) {
        configuration.iconFileName = QStringLiteral("icon.png");
        if (!icon.save(package + QStringLiteral("/icon.png"), "PNG"))
            return {};
    }
    const auto manifest = SarnToolPackageManifest::forConfiguration(configuration).jsonFileData();
    const auto config = configuration.jsonFileData();
    if (!manifest || !config ||
        !writeFileBytes(package + QStringLiteral("/manifest.json"), *manifest) ||
        !writeFileBytes(package + QStringLiteral("/config/StandaloneConfig.json"), *config) ||
        !writeFileBytes(package + QStringLiteral("/Embedded.sarn"), documentText))
        return {};
    return package;
}

// A package of a bundled sample under the sample's own name.
inline QString writeSamplePackage(const QString &folder, const QString &samplePath,
                                  const QString &appName, const QImage &icon = {})
{
    QFile sample(samplePath);
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    return writeToolPackage(folder, QFileInfo(samplePath).completeBaseName(), sample.readAll(),
                            SarnStandaloneAppConfiguration::defaultConfiguration(appName), icon);
}

} // namespace sarn::test
