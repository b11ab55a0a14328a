// The standalone export: the open document as a small application of its own. The player
// program (with the editor runtime's files it loads) is copied next to a ".sarntool" package
// folder holding the document, its configuration, a manifest and the icon; both are packed into
// the archive the user chose. All of it runs on one worker thread: the staging folder is a
// private temporary folder removed on every path out of the export.
#pragma once

#include "standalonearchive.h"
#include "standaloneconfiguration.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Everything one export needs, handed to the worker by value.
struct SarnStandaloneExportJob
{
    // The document's full text with the editor's current state.
    QByteArray documentText;
    SarnStandaloneExportDraft draft;
    // The application's own icon, for a draft without an icon file.
    std::optional<QImage> applicationIcon;
    // The player program to copy, and the editor runtime's "viewer" folder it loads.
    QString playerExecutable;
    QString viewerFolder;
    QString outputPath;
    // Where the staging folder is made; the user's temporary folder unless a test says otherwise.
    QString temporaryFolder;
};

class SarnStandaloneExporter
{
public:
    SarnStandaloneExporter() = delete;

    // The names inside the archive.
    static constexpr QStringView playerExecutableName = u"sarn-player";
    static constexpr QStringView viewerFolderPath = u"share/sarn-kelm/viewer";
    static constexpr QStringView stagingPrefix = u".sarn-export-staging-";

    // A fraction of the whole export, 0 to 1; called on the worker.
    using Progress = std::function<void(double fraction)>;

    // Runs the whole export and returns where the archive is. Throws SarnStandaloneExportError.
    static QString run(const SarnStandaloneExportJob &job, const Progress &progress = {});

    // The output with the format's extension: kept when it has it (in any case), the other
    // format's replaced, any other kept in front of it.
    static QUrl normalizedOutputURL(const QUrl &url, SarnStandaloneDistributionFormat format);
    // The file proposed in the save panel: the Desktop (else home) folder and the tool's name.
    static QUrl defaultOutputURL(const QString &appName, SarnStandaloneDistributionFormat format);

    static QString sanitizedBundleIdentifierComponent(const QString &text);
    static QString cleanedBundleIdentifier(const QString &text);
    // The draft's configuration as the package carries it: the name resolved, the bundle
    // identifier cleaned, no icon named yet.
    static SarnStandaloneAppConfiguration
    exportConfiguration(const SarnStandaloneAppConfiguration &draft);

    // The document text with the configuration inside it (and its overlays gone when the
    // configuration removes them). Throws SarnStandaloneExportError.
    static QByteArray preparedDocumentText(const QByteArray &documentText,
                                           const SarnStandaloneAppConfiguration &configuration);
    static void removeOverlays(QJsonObject &object);
    // Writes the package's document, manifest, configuration and empty folders. Throws.
    static void writePackage(const QByteArray &preparedText,
                             const SarnStandaloneAppConfiguration &configuration,
                             const QString &packageFolder);
    // Removes staging folders other exports left behind, sparing those still in use.
    static void removeStaleStagingFolders(const QString &temporaryFolder);
};
