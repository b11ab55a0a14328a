/*
 * Builds gallery errors and picks the sentence shown for each. The factories attach a status or
 * words to a kind; message() prefers those words where the kind carries them and otherwise falls
 * back to a fixed sentence.
 */
#include "galleryerror.h"

using namespace Qt::Literals::StringLiterals;

SarnGalleryError SarnGalleryError::server(int statusCode, std::optional<QString> message)
{
    SarnGalleryError error(Kind::Server);
    error.m_statusCode = statusCode;
    error.m_words = std::move(message);
    return error;
}

SarnGalleryError SarnGalleryError::refusal(int statusCode, std::optional<QString> message)
{
    // The server's message is dropped here and statusCode() stays 0, so callers must test the kind
    // to recognise a 401.
    if (statusCode == 401)
        return SarnGalleryError(Kind::Unauthorized);
    return server(statusCode, std::move(message));
}

SarnGalleryError SarnGalleryError::transport(QString words)
{
    SarnGalleryError error(Kind::Transport);
    error.m_words = std::move(words);
    return error;
}

QString SarnGalleryError::message() const
{
    switch (m_kind) {
    case Kind::Server:
        // A missing and an empty message are treated alike: status 503 then reads "The gallery
        // returned status 503."
        if (m_words && !m_words->isEmpty())
            return *m_words;
        return u"The gallery returned status "_s + QString::number(m_statusCode) + u'.';
    case Kind::InvalidURL:
        return u"The gallery URL is invalid."_s;
    case Kind::InvalidResponse:
        return u"The gallery returned an unexpected response."_s;
    case Kind::Unauthorized:
        return u"The desktop gallery key was rejected."_s;
    case Kind::MissingSarnURL:
        return u"This gallery item is missing its Sarn file."_s;
    case Kind::EmptyDownload:
        return u"The downloaded Sarn file was empty."_s;
    case Kind::DownloadInProgress:
        return u"Another gallery item is still opening."_s;
    case Kind::Transport:
        // The stock sentence stands in only when no words were set, as when the error was made
        // from the bare kind.
        return m_words.value_or(u"The gallery could not be reached."_s);
    case Kind::NotConfigured:
        return u"This build has no Sarn.Kelm gallery service configured."_s;
    }
    return {};
}
