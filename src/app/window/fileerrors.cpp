#include "fileerrors.h"

#include <document/documenterror.h>

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

SarnSystemError::SarnSystemError(Domain domain, int code, QString description,
                                 std::shared_ptr<const SarnSystemError> underlying,
                                 Operation operation)
    : m_domain(domain)
    , m_code(code)
    , m_operation(operation)
    , m_description(std::move(description))
    , m_underlying(std::move(underlying))
    , m_what(m_description.toUtf8())
{}

SarnSystemError SarnSystemError::posix(int code, const QString &description, Operation operation)
{
    return SarnSystemError(Domain::Posix, code,
                           description.isEmpty() ? QString::fromLocal8Bit(std::strerror(code))
                                                 : description,
                           nullptr, operation);
}

namespace sarn {

namespace {

struct FriendlyRow
{
    QList<QString> keys;
    QString text; // empty: the row keeps the input text
};

const QList<FriendlyRow> &friendlyRows()
{
    static const QList<FriendlyRow> rows{
        {{u"utf-8 json"_s, u"json object"_s, u"root value"_s},
         u"This file doesn't look like a Sarn session."_s},
        {{u"bundled sarn editor runtime"_s, u"bundled viewer script"_s},
         u"The preview was not ready. Reopen the file and try again."_s},
        {{u"renderer did not return"_s}, u"The preview was not ready. Try again in a moment."_s},
    };
    return rows;
}

const QString readOnlyFolderText =
    u"This folder is read-only. Choose another folder and try again."_s;

// The refusal of the failing operation itself, in the words of what it was doing.
std::optional<QString> refusalText(const SarnSystemError &error)
{
    if (error.domain() != SarnSystemError::Domain::Posix)
        return std::nullopt;
    const bool refused = error.code() == EACCES || error.code() == EPERM || error.code() == EROFS;
    if (!refused)
        return std::nullopt;
    switch (error.operation()) {
    case SarnSystemError::Operation::WritingFile:
        return u"This file is read-only. Use Save As to keep your changes in another file."_s;
    case SarnSystemError::Operation::WritingInFolder:
        return readOnlyFolderText;
    case SarnSystemError::Operation::Other:
        break;
    }
    return std::nullopt;
}

std::optional<QString> systemErrorText(const SarnSystemError &error)
{
    if (const auto text = refusalText(error))
        return text;
    if (isPermissionError(error))
        return u"Sarn.Kelm needs permission to use this file or folder. Check its permissions "
               u"and try again."_s;
    if (error.domain() == SarnSystemError::Domain::Network) {
        if (error.code() == SarnSystemError::networkTimeoutCode)
            return u"The update took too long to finish. Try again in a moment."_s;
        return std::nullopt;
    }
    switch (error.code()) {
    case ENOENT:
        return u"This file could not be found. It may have been moved or deleted."_s;
    case EEXIST:
        return u"A file with this name already exists."_s;
    case ENOSPC:
    case EDQUOT:
        return u"There is not enough free space to save this right now."_s;
    case EROFS:
        return readOnlyFolderText;
    case EBADMSG: // what file systems report for checksum failures
    case EUCLEAN:
        return u"This file looks damaged, so Sarn.Kelm cannot open it."_s;
    default:
        return std::nullopt;
    }
}

// The kind of a file system failure, for the ones that have a sentence of their own.
std::optional<QString> systemErrorTitle(const SarnSystemError &error)
{
    if (error.domain() != SarnSystemError::Domain::Posix)
        return std::nullopt;
    switch (error.code()) {
    case EACCES:
    case EPERM:
        return u"Permission needed"_s;
    case EROFS:
        return u"Read-only"_s;
    case ENOENT:
        return u"File not found"_s;
    case EEXIST:
        return u"The name is taken"_s;
    case ENOSPC:
    case EDQUOT:
        return u"Not enough space"_s;
    case EBADMSG:
    case EUCLEAN:
        return u"The file is damaged"_s;
    default:
        return std::nullopt;
    }
}

} // namespace

QString genericErrorTitle()
{
    return u"Something went wrong"_s;
}

QString userFacingTitle(const std::exception &error)
{
    if (const auto *system = dynamic_cast<const SarnSystemError *>(&error))
        return systemErrorTitle(*system).value_or(genericErrorTitle());
    if (const auto *read = dynamic_cast<const SarnDocumentReadError *>(&error)) {
        if (read->systemCode()) {
            if (const auto title = systemErrorTitle(SarnSystemError::posix(*read->systemCode())))
                return *title;
        }
        return read->title();
    }
    return genericErrorTitle();
}

QString friendlyErrorText(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return u"Please try again."_s;
    const QString lowered = trimmed.toLower();
    for (const FriendlyRow &row : friendlyRows()) {
        for (const QString &key : row.keys) {
            if (lowered.contains(key))
                return row.text;
        }
    }
    if (lowered.contains(u"webview"_s)) {
        QString replaced = trimmed;
        return replaced.replace(u"WebView"_s, u"preview"_s, Qt::CaseSensitive);
    }
    return trimmed;
}

bool isPermissionError(const SarnSystemError &error)
{
    for (const SarnSystemError *current = &error; current; current = current->underlying().get()) {
        if (current->domain() == SarnSystemError::Domain::Posix &&
            (current->code() == EACCES || current->code() == EPERM))
            return true;
    }
    return false;
}

QString userFacingMessage(const std::exception &error)
{
    if (const auto *system = dynamic_cast<const SarnSystemError *>(&error)) {
        if (const auto text = systemErrorText(*system))
            return *text;
        return friendlyErrorText(system->description());
    }
    if (const auto *read = dynamic_cast<const SarnDocumentReadError *>(&error)) {
        // The file system's refusal has its own sentence; the reader's words are the rest.
        if (read->systemCode()) {
            if (const auto text = systemErrorText(SarnSystemError::posix(*read->systemCode())))
                return *text;
        }
        return friendlyErrorText(read->message());
    }
    return friendlyErrorText(QString::fromUtf8(error.what()));
}

} // namespace sarn
