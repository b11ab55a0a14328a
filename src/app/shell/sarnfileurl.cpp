/*
 * Decides which URLs name documents this application opens, and drives the drop highlight and open
 * request of a window from that decision. Both evaluateDrag and performDrop use
 * firstDroppedSarnFileURL, so hovering and dropping judge the same list by the same rule. Every
 * change of the highlight goes through setTargeted. Turning command-line arguments into URLs
 * stands apart and does not filter by file type.
 */
#include "sarnfileurl.h"

#include <document/sarndocument.h>
#include <runtime/observedstore.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cerrno>

namespace {

// The text after the last dot of the file name, as a path extension is read.
QString pathExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts: "a.tar.sarn" gives "sarn", "notes." gives an empty text, and so
    // does a name without a dot.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool hasSarnMimeType(const QString &path)
{
    // A file that cannot be read has no type to look at.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.isValid() && type.inherits(SarnDocument::mimeTypeName());
}

} // namespace

namespace sarn {

bool isSarnFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    // The name is enough here and the disk is not touched, so a missing file with the right
    // extension is accepted too. Callers that need an existing file must check for it themselves.
    if (pathExtension(path).trimmed().toLower() == SarnDocument::fileExtension())
        return true;
    return hasSarnMimeType(path);
}

std::optional<QUrl> firstSarnFileURL(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (isSarnFileURL(url))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> firstDroppedSarnFileURL(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        // The canonical path is empty when the file is missing or a link leads nowhere. A link
        // "a.sarn" to "photo.png" goes on as "photo.png", so the link's own extension does not
        // count.
        const QString canonical = file.canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
            continue;
        const QUrl resolved = QUrl::fromLocalFile(canonical);
        if (isSarnFileURL(resolved))
            return resolved;
    }
    return std::nullopt;
}

QString sarnFileNotFoundMessage(const QUrl &url)
{
    struct stat status = {};
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // stat follows links, so a loop fails with ELOOP. The order matters: errno has a meaning only
    // right after a failed call.
    if (url.isLocalFile() && ::stat(path.constData(), &status) != 0 && errno == ELOOP)
        return QStringLiteral(
            "That .sarn file is a link that leads back to itself, so it could not "
            "be opened.");
    return QStringLiteral("That .sarn file could not be found.");
}

} // namespace sarn

SarnWindowFileDropReceiver::SarnWindowFileDropReceiver(QObject *parent)
    : QObject(parent)
{}

void SarnWindowFileDropReceiver::setIsEnabled(bool enabled)
{
    if (!sarn::storeIfChanged(m_isEnabled, enabled))
        return;
    Q_EMIT isEnabledChanged();
    // No further drag event need arrive once the receiver is off, so the highlight is cleared
    // here.
    if (!enabled)
        setTargeted(false);
}

bool SarnWindowFileDropReceiver::evaluateDrag(const QList<QUrl> &urls)
{
    // While disabled, the files are not looked at and the result is false.
    const bool acceptable = m_isEnabled && sarn::firstDroppedSarnFileURL(urls).has_value();
    setTargeted(acceptable);
    return acceptable;
}

void SarnWindowFileDropReceiver::dragExited()
{
    setTargeted(false);
}

void SarnWindowFileDropReceiver::dragEnded()
{
    setTargeted(false);
}

bool SarnWindowFileDropReceiver::performDrop(const QList<QUrl> &urls)
{
    setTargeted(false);
    if (!m_isEnabled)
        return false;
    const std::optional<QUrl> url = sarn::firstDroppedSarnFileURL(urls);
    if (!url)
        return false;
    Q_EMIT openURLRequested(*url);
    return true;
}

void SarnWindowFileDropReceiver::setTargeted(bool targeted)
{
    if (sarn::storeIfChanged(m_isTargeted, targeted))
        Q_EMIT isTargetedChanged();
}

QList<QUrl> sarn::commandLineURLs(const QStringList &arguments)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments.mid(1)) {
        // A file whose name starts with a dash has to be given with a path before it, such as
        // "./-a.sarn".
        if (argument.startsWith(u'-'))
            continue;
        const QUrl url(argument);
        if (url.isValid() && url.scheme().size() > 1)
            urls.append(url);
        else
            urls.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    }
    return urls;
}
