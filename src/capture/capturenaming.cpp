/*
 * Builds file names for captures out of a free-form title and a time, and finds a path that is not
 * taken yet. The title is split at characters a name cannot hold, rejoined with dashes, then
 * limited in bytes. The path search takes its existence test as a parameter, so it touches the
 * disk only through that test.
 */
#include "capturenaming.h"

#include <document/filenametext.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaximumStemBytes = 120;

bool isForbidden(QChar c)
{
    return c == u'/' || c == u':' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c == u'\u0085' || c.category() == QChar::Other_Control;
}

// The longest prefix of whole characters (surrogate pairs kept together) within the byte budget.
QString cutToUtf8Bytes(const QString &text, qsizetype budget)
{
    // With 119 bytes used and "é" (2 bytes) next, 121 exceeds 120, so the cut falls before it and
    // 119 bytes remain.
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype width = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(end, width).toUtf8().size();
        if (bytes + size > budget)
            break;
        bytes += size;
        end += width;
    }
    return text.left(end);
}

} // namespace

namespace sarn {

QString sanitizedCaptureFileStem(const QString &title)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : title.trimmed()) {
        if (isForbidden(c)) {
            // Empty pieces are dropped, so "/a/:b" gives "a-b", with no dash in front and none
            // doubled.
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    // Trimmed again because the cut, or the removal of leading marks, can leave a space at an end.
    const QString stem =
        cutToUtf8Bytes(withoutLeadingNameMarks(pieces.join(u'-')), kMaximumStemBytes).trimmed();
    return stem.isEmpty() ? u"sarn-capture"_s : stem;
}

QString captureTimestamp(const QDateTime &when)
{
    return when.toLocalTime().toString(u"yyyy-MM-dd_HH-mm-ss"_s);
}

bool captureFileExists(const QString &path)
{
    // exists() follows links and answers false for one whose target is gone; the second test makes
    // such a link count as taken.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

QString uniqueCaptureFilePath(const QString &folder, const QString &baseName,
                              const QString &extension,
                              const std::function<bool(const QString &)> &exists)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(baseName + u'.' + extension);
    for (int n = 2; exists(candidate); ++n)
        candidate = dir.filePath(u"%1-%2.%3"_s.arg(baseName).arg(n).arg(extension));
    return candidate;
}

} // namespace sarn
