// How the main window words a failure: one short sentence for the user (the error notice,
// errornotice.h, shows it). The rules that turn a raw text or an error value into that sentence
// live here.
#pragma once

#include <QString>

#include <exception>
#include <memory>

// A failure reported by the system underneath a file or network operation. File operations keep
// the errno of the failing call (Qt's own file errors cannot tell a missing file from a
// forbidden one) and say what they were doing; an error may wrap the lower-level error that
// caused it.
class SarnSystemError : public std::exception
{
public:
    enum class Domain {
        Posix,   // code: an errno value
        Network, // code: a QNetworkReply::NetworkError value
    };
    static constexpr int networkTimeoutCode = 4; // QNetworkReply::TimeoutError

    // What the failing file operation was doing. A refusal means something else to the user
    // when a file that exists could not be written (the file is read-only) than when nothing
    // could be made in its folder (the folder is).
    enum class Operation {
        Other,
        WritingFile,     // replacing the contents of a file that exists
        WritingInFolder, // making a file in a folder
    };

    SarnSystemError(Domain domain, int code, QString description,
                    std::shared_ptr<const SarnSystemError> underlying = nullptr,
                    Operation operation = Operation::Other);
    // A file error from an errno; the description is the system's text for it when none is given.
    static SarnSystemError posix(int code, const QString &description = QString(),
                                 Operation operation = Operation::Other);

    Domain domain() const { return m_domain; }
    int code() const { return m_code; }
    Operation operation() const { return m_operation; }
    const QString &description() const { return m_description; }
    const std::shared_ptr<const SarnSystemError> &underlying() const { return m_underlying; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Domain m_domain;
    int m_code;
    Operation m_operation;
    QString m_description;
    std::shared_ptr<const SarnSystemError> m_underlying;
    QByteArray m_what;
};

namespace sarn {

// The raw text as the user's sentence: known failures of the document reader and the renderer
// become fixed sentences; anything else comes back trimmed. Applying it twice changes
// nothing.
QString friendlyErrorText(const QString &raw);
// A permission failure, here or in any error it wraps.
bool isPermissionError(const SarnSystemError &error);
// The sentence for an error value: the system's failures by their codes, the program's own
// errors by their own texts, both through friendlyErrorText.
QString userFacingMessage(const std::exception &error);
// The few words over that sentence: the kind of failure, where the error knows it, else
// genericErrorTitle().
QString userFacingTitle(const std::exception &error);
// "Something went wrong": an error of no known kind.
QString genericErrorTitle();

} // namespace sarn
