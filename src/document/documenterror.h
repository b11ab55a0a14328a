// The error of reading a document and of the rewrites that make a new one.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace sarn {

// What people are told of a file operation the system refused, by its errno: the kind in a few
// words and the sentence under it; none for a failure without words of its own. The window says
// the same of any file, a document's or another.
struct FileFailureWords
{
    QString title;
    QString message;
};
std::optional<FileFailureWords> fileFailureWords(int systemCode);

} // namespace sarn

class SarnDocumentReadError : public std::exception
{
public:
    enum class Kind {
        FileUnreadable, // the file could not be opened or read
        NotRegularFile, // a folder, pipe, device or socket where a file was expected
        TooLarge,       // more bytes than a document can hold, refused by its size
        Empty,          // no bytes, or blanks only
        NotUTF8,        // the bytes are not text: not UTF-8, or holding zero bytes
        NotJSON,        // the text is not JSON (or holds a bare value at the top)
        TruncatedJSON,  // JSON that stops before it is complete
        InvalidRoot,    // the JSON root is not an object, or nothing could be written
        NotASession,    // a JSON object holding none of the fields a session has
        MissingHistoryVersion,
        CannotDeleteLastHistoryVersion,
        MissingEmbeddedAssetData,
    };

    // detail: what went wrong underneath, for logs; the message people see is the kind's alone.
    explicit SarnDocumentReadError(Kind kind, QString detail = QString(),
                                   std::optional<int> systemCode = std::nullopt);
    // A file the system refused to open or read, with its errno.
    static SarnDocumentReadError unreadableFile(int systemCode, QString detail);
    // An error whose message goes on to say why, in words for the user: "it is a folder, not a
    // file". The reason is also the detail.
    static SarnDocumentReadError explained(Kind kind, const QString &reason);

    Kind kind() const { return m_kind; }
    // The errno of the system call that failed, when the file system refused the file.
    std::optional<int> systemCode() const { return m_systemCode; }
    // What people are shown: the kind of failure in a few words, a notice's title.
    QString title() const;
    // What people are shown under it.
    QString message() const;
    // What went wrong underneath (the file system's or the JSON reader's words), for logs.
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const SarnDocumentReadError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    QString m_detail;
    QString m_reason; // the user's words of why, when the message says more than its kind
    std::optional<int> m_systemCode;
    QByteArray m_what;
};
