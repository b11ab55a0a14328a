/*
 * Turns a failure to read or rewrite a document into the words people see and the bytes what()
 * returns. When an error carries an errno, title() and message() first ask fileFailureWords;
 * without an errno, or without words for it, they choose by kind. An error made by explained()
 * also holds a reason, which message() adds to the sentence of those kinds that take one. The
 * bytes for what() are encoded ahead of time, so they must be made again whenever something
 * message() reads has changed.
 */
#include "documenterror.h"

#include <platform/programname.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

// A caller needs a text of its own for when nothing comes back, as title() and message() have in
// their choice by kind.
std::optional<sarn::FileFailureWords> sarn::fileFailureWords(int systemCode)
{
    switch (systemCode) {
    case EACCES:
    case EPERM:
        return FileFailureWords{
            u"Permission needed"_s,
            sarn::programName() +
                u" needs permission to use this file or folder. Check its permissions and try "
                u"again."_s};
    case ENOENT:
        return FileFailureWords{
            u"File not found"_s,
            u"This file could not be found. It may have been moved or deleted."_s};
    case EEXIST:
        return FileFailureWords{u"The name is taken"_s, u"A file with this name already exists."_s};
    case ENOSPC:
    // A used-up quota stops a save even while the disk has room, and calls for the same words.
    case EDQUOT:
        return FileFailureWords{u"Not enough space"_s,
                                u"There is not enough free space to save this right now."_s};
    case EROFS:
        return FileFailureWords{
            u"Read-only"_s, u"This folder is read-only. Choose another folder and try again."_s};
    case EBADMSG: // what file systems report for checksum failures
    case EUCLEAN:
        return FileFailureWords{u"The file is damaged"_s, u"This file looks damaged, so "_s +
                                                              sarn::programName() +
                                                              u" cannot open it."_s};
    default:
        return std::nullopt;
    }
}

namespace {

// Shared by four kinds, which differ only in the reason added. It must end in a full stop, which
// withReason cuts off.
const QString notASessionText = u"This file doesn't look like a Sarn session."_s;

// The sentence, going on with its reason when it has one: "…session: it is a list."
QString withReason(const QString &sentence, const QString &reason)
{
    if (reason.isEmpty())
        return sentence;
    // Drops the last character unseen, so the sentence has to end in its full stop and the reason
    // must come without one.
    return sentence.chopped(1) + u": "_s + reason + u"."_s;
}

} // namespace

// Calling message() among the initialisers works because m_what is declared last: the fields it
// reads are already set, with m_reason still empty.
SarnDocumentReadError::SarnDocumentReadError(Kind kind, QString detail,
                                             std::optional<int> systemCode)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_systemCode(systemCode)
    , m_what(message().toUtf8())
{}

// ENOENT gives "File not found", whatever the detail. EIO has no words above, so the title is the
// general one and the message shows the detail.
SarnDocumentReadError SarnDocumentReadError::unreadableFile(int systemCode, QString detail)
{
    return SarnDocumentReadError(Kind::FileUnreadable, std::move(detail), systemCode);
}

SarnDocumentReadError SarnDocumentReadError::explained(Kind kind, const QString &reason)
{
    SarnDocumentReadError error(kind, reason);
    error.m_reason = reason;
    // The constructor encoded the message before the reason was known, so what() would lack it
    // without this.
    error.m_what = error.message().toUtf8();
    return error;
}

QString SarnDocumentReadError::title() const
{
    if (m_systemCode) {
        if (const auto words = sarn::fileFailureWords(*m_systemCode))
            return words->title;
    }
    switch (m_kind) {
    case Kind::FileUnreadable:
        return u"The file can't be opened"_s;
    case Kind::NotRegularFile:
        return u"Not a file"_s;
    case Kind::TooLarge:
        return u"The file is too large"_s;
    case Kind::Empty:
        return u"The file is empty"_s;
    case Kind::NotUTF8:
        return u"Not a text file"_s;
    case Kind::NotJSON:
        return u"Not JSON"_s;
    case Kind::TruncatedJSON:
        return u"The file is incomplete"_s;
    case Kind::InvalidRoot:
    case Kind::NotASession:
        return u"Not a Sarn session"_s;
    case Kind::MissingHistoryVersion:
        return u"Version not found"_s;
    case Kind::CannotDeleteLastHistoryVersion:
        return u"The last version stays"_s;
    case Kind::MissingEmbeddedAssetData:
        return u"An asset is missing"_s;
    }
    // Each kind returns above. Leaving out a default lets a compiler warn when a new kind has no
    // text; this line only serves values outside the enum.
    return QString();
}

QString SarnDocumentReadError::message() const
{
    if (m_systemCode) {
        if (const auto words = sarn::fileFailureWords(*m_systemCode))
            return words->message;
    }
    switch (m_kind) {
    case Kind::FileUnreadable:
        // Here the detail itself is shown, unlike in the other kinds, which add only m_reason.
        return m_detail.isEmpty() ? u"The file couldn't be opened."_s
                                  : u"The file couldn't be opened: "_s + m_detail;
    case Kind::NotRegularFile:
        return withReason(u"This can't be opened as a Sarn session."_s, m_reason);
    case Kind::TooLarge:
        return withReason(u"This file is too large to be a Sarn session."_s, m_reason);
    case Kind::Empty:
        // A file of blanks is not empty in size, so with a reason the sentence changes: "This file
        // holds no Sarn session: it holds nothing but blank space."
        return m_reason.isEmpty() ? u"This file is empty: there is no Sarn session in it."_s
                                  : withReason(u"This file holds no Sarn session."_s, m_reason);
    case Kind::NotUTF8:
    case Kind::NotJSON:
    case Kind::InvalidRoot:
    case Kind::NotASession:
        return withReason(notASessionText, m_reason);
    case Kind::TruncatedJSON:
        return withReason(u"This file stops in the middle of its Sarn session, as if it was cut "_s
                          u"off while it was copied or saved."_s,
                          m_reason);
    case Kind::MissingHistoryVersion:
        return u"That version is no longer available."_s;
    case Kind::CannotDeleteLastHistoryVersion:
        return u"Keep at least one version in the history."_s;
    case Kind::MissingEmbeddedAssetData:
        return u"This Sarn references a local asset, but Sarn Viewer does not have the embedded "
               u"asset data needed to save it."_s;
    }
    return QString();
}
