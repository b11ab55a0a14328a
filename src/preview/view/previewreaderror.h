// Why the previewer cannot read a document: the file could not be read (the system's words), or
// its bytes are not UTF-8 text. Thrown by the summary reader, shown by the read-error view.
#pragma once

#include <QString>

#include <stdexcept>

class SarnPreviewReadError : public std::runtime_error
{
public:
    enum class Kind { Unreadable, NotUTF8 };

    static SarnPreviewReadError unreadable(const QString &description);
    static SarnPreviewReadError notUTF8();

    Kind kind() const { return m_kind; }
    // The sentence the user reads.
    const QString &description() const { return m_description; }

private:
    SarnPreviewReadError(Kind kind, QString description);

    Kind m_kind;
    QString m_description;
};
