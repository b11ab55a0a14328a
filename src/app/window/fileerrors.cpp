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

// The refusal of the failing operation itself, in the words of what it was doing.
std::optional<FileFailureWords> refusalWords(const SarnSystemError &error)
{
    if (error.domain() != SarnSystemError::Domain::Posix)
        return std::nullopt;
    const bool refused = error.code() == EACCES || error.code() == EPERM || error.code() == EROFS;
    if (!refused)
        return std::nullopt;
    switch (error.operation()) {
    case SarnSystemError::Operation::WritingFile:
        return FileFailureWords{
            u"Read-only"_s,
            u"This file is read-only. Use Save As to keep your changes in another file."_s};
    case SarnSystemError::Operation::WritingInFolder:
        return fileFailureWords(EROFS);
    case SarnSystemError::Operation::Other:
        break;
    }
    return std::nullopt;
}

std::optional<FileFailureWords> systemErrorWords(const SarnSystemError &error)
{
    if (const auto words = refusalWords(error))
        return words;
    if (isPermissionError(error))
        return fileFailureWords(EACCES);
    if (error.domain() == SarnSystemError::Domain::Network) {
        if (error.code() == SarnSystemError::networkTimeoutCode)
            return FileFailureWords{
                genericErrorTitle(),
                u"The update took too long to finish. Try again in a moment."_s};
        return std::nullopt;
    }
    return fileFailureWords(error.code());
}

} // namespace

QString genericErrorTitle()
{
    return u"Something went wrong"_s;
}

QString userFacingTitle(const std::exception &error)
{
    if (const auto *system = dynamic_cast<const SarnSystemError *>(&error)) {
        const auto words = systemErrorWords(*system);
        return words ? words->title : genericErrorTitle();
    }
    // The reader's own title, the file system's refusal's among them.
    if (const auto *read = dynamic_cast<const SarnDocumentReadError *>(&error))
        return read->title();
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
        if (const auto words = systemErrorWords(*system))
            return words->message;
        return friendlyErrorText(system->description());
    }
    // The reader says what the file system refused in the same words (fileFailureWords).
    if (const auto *read = dynamic_cast<const SarnDocumentReadError *>(&error))
        return friendlyErrorText(read->message());
    return friendlyErrorText(QString::fromUtf8(error.what()));
}

} // namespace sarn
