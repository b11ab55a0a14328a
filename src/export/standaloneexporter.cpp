/*
 * Turns a document and an export draft into a finished archive. run() prepares the icon, checks
 * the player program, stages the player, runtime files, launcher and package in a private folder,
 * then has that folder packed. The configuration is completed on the way: exportConfiguration()
 * cleans it, the icon step fills in the icon's file name, and only then is it written into the
 * document, the manifest and the configuration file. Failures leave as exceptions, and the
 * StagingFolder on run()'s stack then clears up. Exports within one process see one another
 * through a set guarded by stagingMutex, those of other processes through lock files.
 */
#include "standaloneexporter.h"

#include "standaloneexporterror.h"
#include "standaloneicon.h"
#include "standalonelauncher.h"

#include <document/documentrewrite.h>
#include <document/filenametext.h>
#include <document/jsontext.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for an identifier that has fewer than two usable pieces after cleaning.
const QString fallbackBundleIdentifier = u"kelm.sarn.exported.tool"_s;

// The staging folders of exports running in this process (another window's export).
QMutex stagingMutex;
// Holds absolute paths. Both users of the set take stagingMutex first, and the set itself does no
// locking.
QSet<QString> &stagingInUse()
{
    static QSet<QString> folders;
    return folders;
}

// A staging folder made and claimed in one step: another export's clean-up of stale folders, in
// this process or another (two windows' processes share the temporary folder), must never remove
// it. The claim is a lock file beside the folder, taken before the folder is made and held with
// flock(2) until it is removed; the kernel lets go of it when the process ends, so a folder a
// crashed export left behind is stale at once.
class StagingFolder
{
public:
    // Tries random names until a claim file and a folder can both be created. The mutex is held
    // throughout, so a clean-up in this process cannot run between the making of the folder and
    // its entry in the set. Failure does not throw: the path stays empty and errorString() tells
    // why.
    explicit StagingFolder(const QString &temporaryFolder)
    {
        const QMutexLocker lock(&stagingMutex);
        for (int attempt = 0; attempt < 64 && m_path.isEmpty(); ++attempt) {
            const QString path =
                QDir(temporaryFolder)
                    .absoluteFilePath(SarnStandaloneExporter::stagingPrefix + randomName());
            const QByteArray claimPath = QFile::encodeName(path) + claimSuffix;
            // O_EXCL makes creating the file the test for a free name. O_CLOEXEC matters because
            // an flock lock lives as long as a descriptor of the same open file does: a program
            // started meanwhile would otherwise inherit it and keep the claim held after this
            // export has ended.
            const int claim =
                ::open(claimPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (claim < 0) {
                // The name is taken, so another is tried. Other errors, such as a temporary folder
                // that cannot be written to, would meet the next name too and end the loop at
                // once.
                if (errno == EEXIST)
                    continue;
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            if (::flock(claim, LOCK_EX | LOCK_NB) == 0 &&
                ::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
                // Set only once the lock and the folder both exist. The destructor goes by m_path
                // alone, so a path without a held claim would make it close an invalid descriptor.
                m_claim = claim;
                m_path = path;
                stagingInUse().insert(m_path);
                return;
            }
            // Saved before the clean-up calls below, which may overwrite errno.
            const int failure = errno;
            ::unlink(claimPath.constData());
            ::close(claim);
            // EEXIST here comes from mkdir: a folder of that name exists without a claim file. It
            // is not ours to use, so the loop goes on with a new name.
            if (failure != EEXIST) {
                m_error = QString::fromLocal8Bit(std::strerror(failure));
                return;
            }
        }
        // Reached with no error recorded when all 64 names were taken.
        if (m_error.isEmpty())
            m_error = u"no unused name"_s;
    }
    ~StagingFolder()
    {
        if (m_path.isEmpty())
            return;
        // Removed while still claimed, so another export's clean-up never removes it as well.
        QDir(m_path).removeRecursively();
        const QByteArray claimPath = QFile::encodeName(m_path) + claimSuffix;
        ::unlink(claimPath.constData());
        ::close(m_claim);
        // The path leaves the set only after the folder is gone, so a clean-up in this process
        // skips it during the removal. The mutex is taken this late so that a long removal does
        // not hold up another export that is starting.
        const QMutexLocker lock(&stagingMutex);
        stagingInUse().remove(m_path);
    }
    // A copy would remove the folder and close the claim's descriptor a second time.
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    static constexpr const char *claimSuffix = ".claim";

private:
    static QString randomName()
    {
        static constexpr char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QString name;
        // bounded(62) yields 0 to 61, which covers the 26 + 26 + 10 characters and leaves out the
        // terminating zero at index 62.
        for (int i = 0; i < 10; ++i)
            name += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
        return name;
    }

    QString m_path;
    QString m_error;
    // Open, and holding the lock, exactly while m_path is set.
    int m_claim = -1;
};

// Whether another export still stages in the folder: its claim beside it is held.
bool isClaimedElsewhere(const QString &folder)
{
    // Has a side effect: a claim that nobody holds is deleted here, so call this only for a folder
    // that is about to be removed. A folder with no claim file counts as unclaimed, because the
    // claim is made before its folder and deleted after it.
    const QByteArray claimPath = QFile::encodeName(folder) + StagingFolder::claimSuffix;
    const int claim = ::open(claimPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (claim < 0)
        return false;
    // Tries the lock without waiting. An flock lock belongs to the open file and not to the
    // process, so one taken by this process through another descriptor also shows as held. If the
    // attempt succeeds, closing the descriptor gives the lock back.
    const bool held = ::flock(claim, LOCK_EX | LOCK_NB) != 0;
    if (!held)
        ::unlink(claimPath.constData());
    ::close(claim);
    return held;
}

// QSaveFile writes to a temporary file that takes the final name only in commit(). A short write
// stops before commit(), and the throw then destroys the object, which discards the partial file
// and leaves an existing one untouched.
void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SarnStandaloneExportError::file(u"The file "_s + QFileInfo(path).fileName() +
                                              u" could not be written: "_s + file.errorString());
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw SarnStandaloneExportError::file(u"The folder "_s + QFileInfo(path).fileName() +
                                              u" could not be created."_s);
}

void copyFile(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    QFile::remove(to);
    QFile source(from);
    if (!source.copy(to))
        throw SarnStandaloneExportError::file(u"The file "_s + QFileInfo(from).fileName() +
                                              u" could not be copied: "_s + source.errorString());
}

// The runtime's files: folders and regular files only; a link inside is not followed.
void copyFolder(const QString &from, const QString &to)
{
    makeFolder(to);
    const QDir root(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + root.relativeFilePath(path);
        // Must come before the isDir() and isFile() tests: QFileInfo answers those for the link's
        // target, so a link would otherwise be taken for a folder or file.
        if (info.isSymLink())
            continue;
        if (info.isDir())
            makeFolder(target);
        else if (info.isFile())
            copyFile(path, target);
    }
}

QString extensionOf(SarnStandaloneDistributionFormat format)
{
    return sarn::standaloneDistributionFormatFileExtension(format);
}

} // namespace

QUrl SarnStandaloneExporter::normalizedOutputURL(const QUrl &url,
                                                 SarnStandaloneDistributionFormat format)
{
    const QString path = url.toLocalFile();
    // Lowered for comparing only; the returned path keeps the user's spelling.
    const QString lower = path.toLower();
    const QString wanted = u'.' + extensionOf(format);
    if (lower.endsWith(wanted))
        return url;
    for (const SarnStandaloneDistributionFormat other : sarn::standaloneDistributionFormats()) {
        const QString otherExtension = u'.' + extensionOf(other);
        // Both extensions include their dot, so chopping takes the old one off whole. A foreign
        // extension falls through to the last return: "notes.txt" keeps ".txt" and gets the wanted
        // extension after it.
        if (other != format && lower.endsWith(otherExtension))
            return QUrl::fromLocalFile(path.chopped(otherExtension.size()) + wanted);
    }
    return QUrl::fromLocalFile(path + wanted);
}

QUrl SarnStandaloneExporter::defaultOutputURL(const QString &appName,
                                              SarnStandaloneDistributionFormat format)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The platform may name a Desktop folder that does not exist, hence the check on disk.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder + u'/' +
                               SarnStandaloneAppConfiguration::resolvedAppName(appName) + u'.' +
                               extensionOf(format));
}

// Keeps letters, numbers and combining marks of any script, and turns each run of other characters
// into one dash. "My  Tool!" becomes "My-Tool-" in the loop and "My-Tool" after the trimming.
// Letter case is kept; cleanedBundleIdentifier() lowers it beforehand.
QString SarnStandaloneExporter::sanitizedBundleIdentifierComponent(const QString &text)
{
    QString cleaned;
    // Whole code points are classified, since a letter outside the 16-bit range would otherwise be
    // judged as two surrogate halves and lost.
    const QList<uint> scalars = text.toUcs4();
    for (const uint scalar : scalars) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        const bool keeps = scalar == u'-' || QChar::isLetterOrNumber(char32_t(scalar)) ||
                           category == QChar::Mark_NonSpacing ||
                           category == QChar::Mark_SpacingCombining ||
                           category == QChar::Mark_Enclosing;
        if (keeps && scalar != u'-') {
            cleaned += QString::fromUcs4(reinterpret_cast<const char32_t *>(&scalar), 1);
        } else if (!cleaned.endsWith(u'-')) {
            cleaned += u'-';
        }
    }
    // A piece holds no dots or blanks by now: what goes is the dashes at its start.
    cleaned = sarn::withoutLeadingNameMarks(cleaned);
    while (cleaned.endsWith(u'-'))
        cleaned.chop(1);
    return cleaned;
}

// "Com..My Tool" gives the pieces "com" and "my-tool" and so "com.my-tool". A lone "tool" has only
// one piece and yields the fallback.
QString SarnStandaloneExporter::cleanedBundleIdentifier(const QString &text)
{
    QStringList pieces;
    const QStringList parts = text.toLower().split(u'.', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString piece = sanitizedBundleIdentifierComponent(part);
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces.size() >= 2 ? pieces.join(u'.') : fallbackBundleIdentifier;
}

SarnStandaloneAppConfiguration
SarnStandaloneExporter::exportConfiguration(const SarnStandaloneAppConfiguration &draft)
{
    SarnStandaloneAppConfiguration configuration = draft;
    configuration.appName = SarnStandaloneAppConfiguration::resolvedAppName(draft.appName);
    configuration.bundleIdentifier = cleanedBundleIdentifier(draft.bundleIdentifier);
    // The draft's icon name may not match what this export writes; run() sets the name once the
    // icon is in the package.
    configuration.iconFileName.reset();
    return configuration;
}

void SarnStandaloneExporter::removeOverlays(QJsonObject &object)
{
    sarn::setJSONValue(QJsonArray(), u"imageOverlays"_s, object);
    sarn::setJSONValue(QJsonArray(), u"textOverlays"_s, object);
    // The single instance and the layer order below both use the id "sarn-layer", so the two have
    // to be changed together.
    sarn::setJSONValue(QJsonArray{QJsonObject{{u"id"_s, u"sarn-layer"_s},
                                              {u"name"_s, u"sarn layer"_s},
                                              {u"original"_s, true}}},
                       u"sarnInstances"_s, object);
    sarn::setJSONValue(QJsonArray{u"post-effects"_s, u"sarn-layer"_s}, u"overlayLayerOrder"_s,
                       object);
}

QByteArray
SarnStandaloneExporter::preparedDocumentText(const QByteArray &documentText,
                                             const SarnStandaloneAppConfiguration &configuration)
{
    sarn::JsonParseFailure failure;
    const QJsonValue parsed = sarn::parseJson(documentText, &failure);
    // An undefined value marks a parse failure. Text that parses to something other than an
    // object, such as "[1]", gets the separate error below.
    if (parsed.isUndefined())
        throw SarnStandaloneExportError::file(u"The document is not valid JSON."_s);
    if (!parsed.isObject())
        throw SarnStandaloneExportError::invalidDocument();
    QJsonObject root = parsed.toObject();
    const bool removes = configuration.overlayMode == SarnStandaloneOverlayMode::Remove;
    const QJsonObject configurationObject = configuration.jsonObject();
    if (removes)
        removeOverlays(root);
    const QJsonValue history = root.value(u"history"_s);
    if (history.isArray()) {
        const QJsonArray entries = history.toArray();
        const bool allObjects = std::all_of(entries.begin(), entries.end(),
                                            [](const QJsonValue &v) { return v.isObject(); });
        // The history is rewritten as a whole or left as it was: with [{}, 3] neither entry
        // changes. An empty history passes the test and stays empty.
        if (allObjects) {
            QJsonArray changed;
            for (const QJsonValue &value : entries) {
                // A copy, as Qt's JSON values are, so the edited entries are collected in a new
                // array that then replaces the old one.
                QJsonObject entry = value.toObject();
                if (removes)
                    removeOverlays(entry);
                entry.insert(u"standaloneConfiguration"_s, configurationObject);
                changed.append(entry);
            }
            root.insert(u"history"_s, changed);
        }
    }
    root.insert(u"standaloneConfiguration"_s, configurationObject);
    const std::optional<QByteArray> bytes = sarn::documentJsonBytes(root);
    if (!bytes)
        throw SarnStandaloneExportError::invalidDocument();
    return *bytes;
}

void SarnStandaloneExporter::writePackage(const QByteArray &preparedText,
                                          const SarnStandaloneAppConfiguration &configuration,
                                          const QString &packageFolder)
{
    makeFolder(packageFolder);
    const SarnToolPackageManifest manifest =
        SarnToolPackageManifest::forConfiguration(configuration);
    // Both texts are encoded before the first file is written, so an encoding failure leaves no
    // half-written set of files.
    const std::optional<QByteArray> configurationData = configuration.jsonFileData();
    const std::optional<QByteArray> manifestData = manifest.jsonFileData();
    if (!configurationData || !manifestData)
        throw SarnStandaloneExportError::invalidDocument();
    for (const QString &folder : {u"assets"_s, u"scenes"_s, u"config"_s})
        makeFolder(packageFolder + u'/' + folder);
    writeFileAtomically(packageFolder + u"/Embedded.sarn"_s, preparedText);
    writeFileAtomically(packageFolder + u"/manifest.json"_s, *manifestData);
    writeFileAtomically(packageFolder + u"/config/StandaloneConfig.json"_s, *configurationData);
}

void SarnStandaloneExporter::removeStaleStagingFolders(const QString &temporaryFolder)
{
    // Held for the whole scan, so no export in this process can create a folder halfway through.
    // The mutex is not recursive: a caller must not hold it already.
    const QMutexLocker lock(&stagingMutex);
    const QDir folder(temporaryFolder);
    // The temporary folder is shared with every user: only real folders of this user's own are
    // removed, never what a link of that name points to.
    const QStringList names = folder.entryList({stagingPrefix.toString() + u'*'},
                                               QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = folder.absoluteFilePath(name);
        const QFileInfo info(path);
        // The order counts. isClaimedElsewhere() comes last because it deletes an unheld claim,
        // which should happen only to folders that passed the other tests and are removed next.
        if (info.isSymLink() || info.ownerId() != ::getuid() || stagingInUse().contains(path) ||
            isClaimedElsewhere(path))
            continue;
        QDir(path).removeRecursively();
    }
}

QString SarnStandaloneExporter::run(const SarnStandaloneExportJob &job, const Progress &progress)
{
    const auto report = [&progress](double fraction) {
        if (progress)
            progress(fraction);
    };
    const SarnStandaloneDistributionFormat format = job.draft.distributionFormat;
    const QString output =
        normalizedOutputURL(QUrl::fromLocalFile(job.outputPath), format).toLocalFile();

    // The icon comes first: a picture that cannot be used ends the export before anything is
    // written.
    std::optional<QImage> source = job.applicationIcon;
    // An icon file chosen in the draft wins over the application's own icon.
    if (job.draft.iconURL)
        source = SarnStandaloneIcon::readIconFile(job.draft.iconURL->toLocalFile());
    const QByteArray iconPNG =
        SarnStandaloneIcon::renderIconPNG(SarnStandaloneIcon::renderBaseIcon(source), 1024);
    report(0.05);

    if (job.playerExecutable.isEmpty() || !QFileInfo(job.playerExecutable).isExecutable())
        throw SarnStandaloneExportError::missingPlayerApp(playerExecutableName.toString());
    SarnStandaloneAppConfiguration configuration = exportConfiguration(job.draft.configuration);

    const QString temporary =
        job.temporaryFolder.isEmpty() ? QDir::tempPath() : job.temporaryFolder;
    removeStaleStagingFolders(temporary);
    // Lives until run() returns or throws, so its destructor also removes the folder when a later
    // step fails. The archive has to be complete before that point.
    const StagingFolder staging(temporary);
    if (!staging.isValid())
        throw SarnStandaloneExportError::file(
            u"The export's staging folder could not be created: "_s + staging.errorString());
    const QString stagingPath = staging.path();

    copyFile(job.playerExecutable, stagingPath + u'/' + playerExecutableName);
    // The copy takes over the source's permissions, which may be narrower. These amount to 0755,
    // so the player can be run by users other than the file's owner.
    QFile::setPermissions(stagingPath + u'/' + playerExecutableName,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (!job.viewerFolder.isEmpty())
        copyFolder(job.viewerFolder, stagingPath + u'/' + viewerFolderPath);
    report(0.2);

    // The name comes from the document: cleaned of every path character, it stays one folder
    // inside the staging folder.
    const QString packageFolderName =
        SarnStandaloneArchive::sanitizedFileName(configuration.appName) + u".sarntool"_s;
    const QString packageFolder = stagingPath + u'/' + packageFolderName;
    // The unpacked folder starts its tool with one command or a double click.
    SarnStandaloneLauncher::write(stagingPath, configuration.appName, packageFolderName);
    // Has to precede the next call, which writes this configuration into the document, the
    // manifest and the configuration file; set later, the icon's name would be missing from them.
    configuration.iconFileName = SarnStandaloneIcon::writePackageIcon(iconPNG, packageFolder);
    writePackage(preparedDocumentText(job.documentText, configuration), configuration,
                 packageFolder);
    report(0.3);

    SarnStandaloneArchive::createArchive(format, stagingPath, output,
                                         [&report](qint64 done, qint64 total) {
                                             // Packing fills the last 70 percent of the range: 50
                                             // of 200 bytes reports 0.3 + 0.7 * 0.25 = 0.475. With
                                             // no file data to count, the division is skipped.
                                             if (total > 0)
                                                 report(0.3 + 0.7 * double(done) / double(total));
                                         });
    report(1.0);
    return output;
}
