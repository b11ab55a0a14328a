// Why a standalone export failed, in the sentence the window shows. File-system failures carry
// the system's own words as their detail.
#pragma once

#include "standaloneconfiguration.h"

#include <QByteArray>
#include <QString>

#include <exception>

class SarnStandaloneExportError : public std::exception
{
public:
    enum class Kind { MissingPlayerApp, ArchiveCreationFailed, InvalidDocument, InvalidIcon, File };

    static SarnStandaloneExportError missingPlayerApp(const QString &name);
    static SarnStandaloneExportError archiveCreationFailed(SarnStandaloneDistributionFormat format,
                                                           const QString &detail);
    static SarnStandaloneExportError invalidDocument();
    static SarnStandaloneExportError invalidIcon();
    // A file could not be made, copied or written: the sentence says which and why.
    static SarnStandaloneExportError file(const QString &description);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    SarnStandaloneExportError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};
