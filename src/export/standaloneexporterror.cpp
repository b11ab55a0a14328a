/*
 * Builds the exceptions of a failed export: each named function pairs one kind with a message for
 * the window, and file() takes its sentence ready made from the caller.
 */
#include "standaloneexporterror.h"

using namespace Qt::Literals::StringLiterals;

// The UTF-8 bytes are made here and kept, since what() hands out a pointer into them. They come
// from m_message because the parameter is already moved from, so m_message must stay declared
// before m_what.
SarnStandaloneExportError::SarnStandaloneExportError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{}

SarnStandaloneExportError SarnStandaloneExportError::missingPlayerApp(const QString &name)
{
    return {Kind::MissingPlayerApp, u"The standalone player is missing. Embed "_s + name +
                                        u" in Sarn.Kelm before exporting."_s};
}

SarnStandaloneExportError
SarnStandaloneExportError::archiveCreationFailed(SarnStandaloneDistributionFormat format,
                                                 const QString &detail)
{
    QString message = u"The standalone "_s + sarn::standaloneDistributionFormatTitle(format) +
                      u" could not be created."_s;
    // An empty detail adds nothing, so the sentence ends without a trailing blank.
    if (!detail.isEmpty())
        message += u' ' + detail;
    return {Kind::ArchiveCreationFailed, message};
}

SarnStandaloneExportError SarnStandaloneExportError::invalidDocument()
{
    return {Kind::InvalidDocument, u"This Sarn could not be prepared for standalone export."_s};
}

SarnStandaloneExportError SarnStandaloneExportError::invalidIcon()
{
    return {Kind::InvalidIcon, u"The selected app icon could not be prepared."_s};
}

SarnStandaloneExportError SarnStandaloneExportError::file(const QString &description)
{
    return {Kind::File, description};
}
