// Unpacks an archive as a careful user's tool does, with libarchive's careful writer (no "..", no
// links followed out of the folder), and tells what each entry was; the caller checks the names.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QList>
#include <QString>

namespace sarn::test {

struct UnpackedEntry
{
    QString name;
    int type = 0;
    int permissions = 0;
    QString linkTarget;
};

inline QList<UnpackedEntry> unpackArchive(const QString &archivePath, const QString &folder)
{
    QList<UnpackedEntry> entries;
    archive *reader = archive_read_new();
    archive_read_support_format_all(reader);
    archive_read_support_filter_all(reader);
    archive *writer = archive_write_disk_new();
    archive_write_disk_set_options(writer, ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                               ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    if (archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 1 << 16) ==
        ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        for (int status = archive_read_next_header(reader, &entry);
             status == ARCHIVE_OK || status == ARCHIVE_WARN;
             status = archive_read_next_header(reader, &entry)) {
            UnpackedEntry unpacked;
            unpacked.name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
            unpacked.type = int(archive_entry_filetype(entry));
            unpacked.permissions = int(archive_entry_perm(entry));
            if (const char *target = archive_entry_symlink_utf8(entry))
                unpacked.linkTarget = QString::fromUtf8(target);
            entries.append(unpacked);
            const QByteArray destination = QFile::encodeName(folder + u'/' + unpacked.name);
            archive_entry_set_pathname(entry, destination.constData());
            if (archive_write_header(writer, entry) == ARCHIVE_OK) {
                const void *block = nullptr;
                size_t size = 0;
                la_int64_t offset = 0;
                while (archive_read_data_block(reader, &block, &size, &offset) == ARCHIVE_OK)
                    archive_write_data_block(writer, block, size, offset);
            }
            archive_write_finish_entry(writer);
        }
    }
    archive_read_free(reader);
    archive_write_free(writer);
    return entries;
}

} // namespace sarn::test
