/*
 * Packs a staging folder into one archive by way of a temporary file. createArchive lists and
 * sorts the items with stagedItems, sets up a libarchive writer, opens it on the temporary file
 * and hands the items one by one to writeItem. The running byte count belongs to createArchive and
 * is passed by reference, so progress spans the whole archive. archiveEntryName checks item names
 * and link targets alike. The last steps depend on their order: close the archive, sync the file,
 * then rename it.
 */
#include "standalonearchive.h"

#include "standaloneexporterror.h"

#include <archive.h>
#include <archive_entry.h>
#include <document/filenametext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// archive_write_free also closes a writer that is still open, so leaving by an exception needs no
// separate clean-up.
struct ArchiveWriterFree
{
    void operator()(archive *writer) const { archive_write_free(writer); }
};
struct ArchiveEntryFree
{
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriterFree>;
using ArchiveEntry = std::unique_ptr<archive_entry, ArchiveEntryFree>;

// One item to pack: its place on disk, and the checked, slash-separated name relative to the
// staging folder that it gets in the archive.
struct StagedItem
{
    QString path;
    QString entryName;
};

[[noreturn]] void failArchive(SarnStandaloneDistributionFormat format, const QString &detail)
{
    throw SarnStandaloneExportError::archiveCreationFailed(format, detail.trimmed());
}

QString writerError(archive *writer)
{
    // The text is null when the writer has recorded no error; the detail then stays empty.
    const char *text = archive_error_string(writer);
    return text ? QString::fromUtf8(text) : QString();
}

// Every item under the folder, links not followed, in a fixed order.
QList<StagedItem> stagedItems(SarnStandaloneDistributionFormat format, const QString &folder)
{
    QList<StagedItem> items;
    const QDir root(folder);
    // System brings in broken links and special files too. Without it they would be left out
    // silently instead of reaching the checks in writeItem.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::optional<QString> name =
            SarnStandaloneArchive::archiveEntryName(root.relativeFilePath(path));
        if (!name)
            failArchive(format, u"An item of the export has a name no archive may hold."_s);
        items.append({path, *name});
    }
    // The iterator promises no order. Sorting also puts a folder before its contents, since its
    // name is a prefix of theirs: "A", "A.txt", "A/b" come out in that order, because '.' sorts
    // before '/'.
    std::sort(items.begin(), items.end(),
              [](const StagedItem &a, const StagedItem &b) { return a.entryName < b.entryName; });
    return items;
}

void configureWriter(archive *writer, SarnStandaloneDistributionFormat format)
{
    int status = ARCHIVE_OK;
    // The format comes first because the options address it by name, and all of this must happen
    // before the writer is opened. Unlike in writeItem, a mere warning in a required step counts
    // as failure.
    if (format == SarnStandaloneDistributionFormat::Zip) {
        status = archive_write_set_format_zip(writer);
        if (status == ARCHIVE_OK)
            status = archive_write_set_format_option(writer, "zip", "compression", "deflate");
        // Names are written as UTF-8 (and flagged so), whatever the process's locale.
        if (status == ARCHIVE_OK)
            status = archive_write_set_format_option(writer, "zip", "hdrcharset", "UTF-8");
        // The highest level is a preference: an older library without the option still writes.
        archive_write_set_format_option(writer, "zip", "compression-level", "9");
    } else {
        status = archive_write_set_format_pax_restricted(writer);
        if (status == ARCHIVE_OK)
            status = archive_write_set_format_option(writer, "pax", "hdrcharset", "UTF-8");
        if (status == ARCHIVE_OK)
            status = archive_write_add_filter_xz(writer);
    }
    if (status != ARCHIVE_OK)
        failArchive(format, writerError(writer));
}

void writeItem(archive *writer, SarnStandaloneDistributionFormat format, const StagedItem &item,
               qint64 &done, qint64 total, const SarnStandaloneArchive::Progress &progress)
{
    const QByteArray localPath = QFile::encodeName(item.path);
    // lstat describes a link itself; stat would follow it, and the target's content would be
    // packed under the link's name.
    struct stat info = {};
    if (::lstat(localPath.constData(), &info) != 0)
        failArchive(format, u"An item of the export could not be read."_s);
    ArchiveEntry entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), item.entryName.toUtf8().constData());
    archive_entry_set_mtime(entry.get(), info.st_mtime, 0);
    if (S_ISDIR(info.st_mode)) {
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
    } else if (S_ISLNK(info.st_mode)) {
        // The staging folder holds no links of its own making; one that a copied folder brought
        // along is kept only when it points inside the folder it is in.
        const QString target = QFile::symLinkTarget(item.path);
        // symLinkTarget gives an absolute path. The link is stored relative to its own folder, so
        // it still works wherever the archive is unpacked.
        const QString relative = QFileInfo(item.path).dir().relativeFilePath(target);
        const QString entryFolder = QFileInfo(item.entryName).path();
        // The target is resolved as an entry name. In folder "Data", "../a.txt" becomes
        // "Data/../a.txt", then "a.txt", and passes; "../../a.txt" becomes "../a.txt" and is
        // refused for its ".." part.
        const std::optional<QString> resolved =
            SarnStandaloneArchive::archiveEntryName(QDir::cleanPath(entryFolder + u'/' + relative));
        if (!resolved)
            failArchive(format, u"A link in the export points outside it."_s);
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_perm(entry.get(), 0777);
        archive_entry_set_symlink_utf8(entry.get(), relative.toUtf8().constData());
    } else if (S_ISREG(info.st_mode)) {
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // Executables stay executable; nothing else carries the packer's own permissions.
        archive_entry_set_perm(entry.get(), (info.st_mode & S_IXUSR) ? 0755 : 0644);
        // The size is part of the header, so it has to be set before archive_write_header.
        archive_entry_set_size(entry.get(), info.st_size);
    } else {
        failArchive(format, u"An item of the export is not a file or folder."_s);
    }
    // ARCHIVE_WARN is itself negative but the entry can still be written; only the codes below it
    // stop the export.
    if (archive_write_header(writer, entry.get()) < ARCHIVE_WARN)
        failArchive(format, writerError(writer));
    if (!S_ISREG(info.st_mode))
        return;
    QFile file(item.path);
    if (!file.open(QIODevice::ReadOnly))
        failArchive(format, file.errorString());
    // A buffer of 1,048,576 bytes keeps memory use independent of file size. An empty file ends at
    // the first read and reports no progress.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(buffer.data(), buffer.size());
        if (count < 0)
            failArchive(format, file.errorString());
        if (count == 0)
            break;
        // A short count is a failure too, not only a negative one: the entry would lack data.
        if (archive_write_data(writer, buffer.constData(), size_t(count)) != count)
            failArchive(format, writerError(writer));
        done += count;
        if (progress)
            progress(done, total);
    }
}

} // namespace

QString SarnStandaloneArchive::sanitizedFileName(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar character : text) {
        const bool separator = QStringView(u"<>:\"/\\|?*").contains(character) ||
                               character.category() == QChar::Other_Control ||
                               character.category() == QChar::Other_Format;
        // A blank takes the character's place so that words stay apart: "a/b" gives "a b". Runs of
        // blanks are merged below, so "a / b" gives the same.
        cleaned += separator ? QChar(u' ') : character;
    }
    static const QRegularExpression whiteSpace(u"\\s+"_s,
                                               QRegularExpression::UseUnicodePropertiesOption);
    cleaned.replace(whiteSpace, u" "_s);
    // No leading dot (a hidden file, or "." and ".."), dash or blank either.
    cleaned = sarn::withoutLeadingNameMarks(cleaned.trimmed());
    return cleaned.isEmpty() ? u"Sarn Tool"_s : cleaned;
}

std::optional<QString> SarnStandaloneArchive::archiveEntryName(const QString &relativePath)
{
    // The path is checked, never repaired. A backslash is refused because some systems read it as
    // a separator, and a null character because it would cut the name short in C strings.
    if (relativePath.isEmpty() || relativePath.startsWith(u'/') || relativePath.contains(u'\\') ||
        relativePath.contains(QChar(0)))
        return std::nullopt;
    const QStringList parts = relativePath.split(u'/');
    for (const QString &part : parts) {
        // Doubled and trailing slashes show up here as empty parts: "a//b" splits into "a", "" and
        // "b".
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
    }
    return relativePath;
}

void SarnStandaloneArchive::createArchive(SarnStandaloneDistributionFormat format,
                                          const QString &stagingFolder, const QString &outputPath,
                                          const Progress &progress)
{
    const QList<StagedItem> items = stagedItems(format, stagingFolder);
    qint64 total = 0;
    for (const StagedItem &item : items) {
        const QFileInfo info(item.path);
        // isFile follows links, hence the second test. The sum must cover the same items whose
        // data writeItem copies, or done would not end at total.
        if (info.isFile() && !info.isSymLink())
            total += info.size();
    }
    const QFileInfo output(outputPath);
    // The temporary file sits in the output's own folder because rename cannot move a file across
    // file systems.
    QTemporaryFile partial(output.absolutePath() + u"/."_s + output.fileName() + u".XXXXXX"_s);
    if (!partial.open())
        throw SarnStandaloneExportError::file(u"The archive could not be written in "_s +
                                              output.absolutePath() + u": "_s +
                                              partial.errorString());
    // Declared after the temporary file, so it is destroyed first: on an exception the writer can
    // still write to an open descriptor while it closes.
    ArchiveWriter writer(archive_write_new());
    configureWriter(writer.get(), format);
    if (archive_write_open_fd(writer.get(), partial.handle()) != ARCHIVE_OK)
        failArchive(format, writerError(writer.get()));
    qint64 done = 0;
    for (const StagedItem &item : items)
        writeItem(writer.get(), format, item, done, total, progress);
    // Closing writes the archive's trailing records and flushes the compressor, so it can fail
    // even after every item succeeded.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        failArchive(format, writerError(writer.get()));
    writer.reset();
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (!partial.flush() || ::fsync(partial.handle()) != 0)
        throw SarnStandaloneExportError::file(u"The archive could not be written: "_s +
                                              partial.errorString());
    // The finished archive takes the old file's place in one step.
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(outputPath).constData()) != 0)
        throw SarnStandaloneExportError::file(u"The archive could not be moved to "_s + outputPath +
                                              u"."_s);
    // Until this point a throw deletes the temporary file. After the rename its old name is no
    // longer ours to remove.
    partial.setAutoRemove(false);
}
