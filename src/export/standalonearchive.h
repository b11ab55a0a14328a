// The archive a standalone export is delivered in: the staging folder's items at the archive's
// top level, written in-process with libarchive as a ZIP or an xz-compressed tarball (the Linux
// stand-in for a disk image). The output is replaced only once a complete archive exists: it is
// written to a hidden temporary file beside it and renamed over it, so a failed export leaves
// the old file as it was.
#pragma once

#include "standaloneconfiguration.h"

#include <QString>

#include <functional>
#include <optional>

class SarnStandaloneArchive
{
public:
    SarnStandaloneArchive() = delete;

    // Done and total bytes of file data; called on the archiving thread.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // A name for the package folder or the archive's title, with every path and control
    // character taken out and no leading dot, dash or blank; "Sarn Tool" when nothing is left.
    static QString sanitizedFileName(const QString &text);
    // The entry name for a path relative to the staging folder: absent when it is absolute,
    // empty, or has an empty, "." or ".." component, so no entry can unpack outside the folder
    // it is unpacked in.
    static std::optional<QString> archiveEntryName(const QString &relativePath);

    // Packs the staging folder's items into the output file. Throws SarnStandaloneExportError.
    static void createArchive(SarnStandaloneDistributionFormat format, const QString &stagingFolder,
                              const QString &outputPath, const Progress &progress = {});
};
