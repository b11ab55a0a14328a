/*
 * Holds one notice at a time. Every way of presenting goes through present(), which stops a
 * running countdown, replaces text, title, file name and saved path together, then signals. A
 * non-empty title marks an error, which stays until replaced or cleared; transient and saved-file
 * notices have none and afterwards start a countdown on the clock that clears them.
 */
#include "errornotice.h"

#include "fileerrors.h"
#include "windowlog.h"

#include <document/sarndocument.h>
#include <platform/fileviewer.h>

#include <QFileInfo>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

SarnErrorNotice::SarnErrorNotice(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

SarnErrorNotice::~SarnErrorNotice()
{
    // The scheduled callback captures this, so none may stay pending; the clock must still exist
    // here.
    cancelDismissal();
}

void SarnErrorNotice::presentErrorNotice(const QString &message, const QString &fileName)
{
    present(message, fileName, sarn::genericErrorTitle());
}

void SarnErrorNotice::presentErrorNotice(const QString &message)
{
    presentErrorNotice(message, QString());
}

void SarnErrorNotice::presentError(const std::exception &error, const QString &fileName)
{
    present(sarn::userFacingMessage(error), fileName, sarn::userFacingTitle(error));
}

void SarnErrorNotice::presentTransientNotice(const QString &message, const QString &fileName)
{
    present(message, fileName, QString());
    // Set after present(), which resets it. Otherwise the countdown would run but hovering could
    // not stop it.
    m_isTransient = true;
    scheduleDismissal();
}

void SarnErrorNotice::presentSavedFile(const QString &message, const QString &path)
{
    present(message, QFileInfo(path).fileName(), QString(), path);
    m_isTransient = true;
    scheduleDismissal();
}

QString SarnErrorNotice::actionTitle() const
{
    return m_savedFilePath.isEmpty() ? QString() : u"Show in Folder"_s;
}

void SarnErrorNotice::performAction()
{
    if (!m_savedFilePath.isEmpty())
        sarn::showInFileManager(QUrl::fromLocalFile(m_savedFilePath));
}

void SarnErrorNotice::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    // Kept for lasting notices too: scheduleDismissal() reads it when a transient notice arrives
    // under the pointer, and starts no countdown until the pointer leaves.
    m_isHovered = hovered;
    if (!m_isTransient)
        return;
    // Leaving starts a whole new lifetime, not the remainder.
    if (hovered)
        cancelDismissal();
    else
        scheduleDismissal();
}

void SarnErrorNotice::scheduleDismissal()
{
    cancelDismissal();
    if (m_isHovered)
        return;
    m_dismissal = m_clock.schedule(lifetime, this, [this] {
        // The countdown has already fired, so its handle is dropped before clearErrorNotice()
        // could cancel it.
        m_dismissal.reset();
        clearErrorNotice();
    });
}

void SarnErrorNotice::clearErrorNotice()
{
    cancelDismissal();
    if (m_message.isEmpty())
        return;
    m_message.clear();
    m_title.clear();
    m_fileName.clear();
    m_savedFilePath.clear();
    m_isError = false;
    m_isTransient = false;
    Q_EMIT messageChanged();
}

void SarnErrorNotice::setDocumentFileName(const QString &fileName)
{
    // Used by later notices that name no file; the one on show keeps its name.
    m_documentFileName = fileName;
}

void SarnErrorNotice::present(const QString &message, const QString &fileName, const QString &title,
                              const QString &savedFilePath)
{
    cancelDismissal();
    m_isTransient = false;
    const bool isError = !title.isEmpty();
    const QString text = sarn::friendlyErrorText(message);
    const QString file = fileName.isEmpty() ? m_documentFileName : fileName;
    qCInfo(lcWindow).noquote() << (isError ? QString(u"error notice: "_s + title + u":"_s)
                                           : u"notice:"_s)
                               << (file.isEmpty() ? text : text + u" ("_s + file + u")"_s);
    const bool changes = text != m_message || title != m_title || file != m_fileName ||
                         isError != m_isError || savedFilePath != m_savedFilePath;
    m_message = text;
    m_title = title;
    m_fileName = file;
    m_isError = isError;
    m_savedFilePath = savedFilePath;
    if (changes)
        Q_EMIT messageChanged();
    // Sent even when nothing changed, so a repeated identical notice is still announced, while
    // messageChanged stays quiet.
    Q_EMIT presented(m_message);
}

void SarnErrorNotice::cancelDismissal()
{
    if (m_dismissal)
        m_clock.cancel(*std::exchange(m_dismissal, std::nullopt));
}

QString sarn::noticeFileName(const QUrl &url)
{
    // A folder's address may end in "/": it is named by its last name all the same.
    QString path = url.path(QUrl::FullyDecoded);
    // "/a/b/" becomes "/a/b" and yields "b"; a lone "/" is kept and yields an empty name.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

QString sarn::noticeFileName(const SarnDocument &document)
{
    if (const auto local = document.localFileURL(); local && !local->fileName().isEmpty())
        return local->fileName();
    return document.displayName.isEmpty() ? document.displayTitle() : document.displayName;
}
