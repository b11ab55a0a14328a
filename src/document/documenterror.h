// The error of reading a document and of the rewrites that make a new one.
#pragma once

#include <QString>

#include <exception>
#include <optional>

class SarnDocumentReadError : public std::exception
{
public:
    enum class Kind {
        FileUnreadable, // the file could not be opened or read
        NotUTF8,        // the bytes are not UTF-8
        NotJSON,        // the text is not JSON (or holds a bare value at the top)
        InvalidRoot,    // the JSON root is not an object, or nothing could be written
        MissingHistoryVersion,
        CannotDeleteLastHistoryVersion,
        MissingEmbeddedAssetData,
    };

    explicit SarnDocumentReadError(Kind kind, QString detail = QString(),
                                   std::optional<int> systemCode = std::nullopt);
    // A file the system refused to open or read, with its errno.
    static SarnDocumentReadError unreadableFile(int systemCode, QString detail);

    Kind kind() const { return m_kind; }
    // The errno of the system call that failed, when the file system refused the file.
    std::optional<int> systemCode() const { return m_systemCode; }
    // What people are shown.
    QString message() const;
    // What went wrong underneath (the file system's or the JSON reader's words), for logs.
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const SarnDocumentReadError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
    QString m_detail;
    std::optional<int> m_systemCode;
    QByteArray m_what;
};
