/*
 * Builds the path of an item's kept document from its id and writes the text there as UTF-8.
 */
#include "materializedsource.h"

#include "librarylog.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

std::optional<QString> materializedSourcePath(const QString &folder, const QString &itemID)
{
    // The id is the server's: only a plain one names a file, so none can reach outside.
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,128}$"_s);
    // Trimming also takes off a final line break, which the pattern's "$" would let through.
    const QString id = itemID.trimmed();
    if (folder.isEmpty() || !plain.match(id).hasMatch())
        return std::nullopt;
    return QDir(folder).filePath(id + u".sarn"_s);
}

void keepMaterializedSource(const QString &folder, const QString &itemID, const QString &text)
{
    const auto path = materializedSourcePath(folder, itemID);
    if (!path)
        return;
    QSaveFile file(*path);
    const QByteArray bytes = text.toUtf8();
    // The folder comes first because the temporary file is made inside it. Without a commit the
    // file's destructor discards what was written, and an earlier copy stays.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit())
        qCInfo(lcMySarns).noquote()
            << u"Sarn.Kelm: failed to cache materialized generated source: "_s + file.errorString();
}

} // namespace sarn
