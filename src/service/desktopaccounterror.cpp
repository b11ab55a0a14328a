/*
 * Builds the one failure value that account calls end with and turns it into the words the user
 * sees. Named factories go through the private constructor, which fixes kind, status and text, and
 * fromRefusal picks between two of them from an HTTP answer. errorDescription maps the kind to
 * text, and what hands out that same text as UTF-8 bytes. A 413 is judged in both errorDescription
 * and isSarnFileTooLarge through mentionsCover, so the two agree on whether the document or its
 * cover was too large.
 */
#include "desktopaccounterror.h"

#include "desktopreplyobject.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Lower-cases first, so "Cover image too big" matches. No message counts as empty text and gives
// false, so true also guarantees that the message holds a value.
bool mentionsCover(const std::optional<QString> &message)
{
    const QString lowered = message.value_or(QString()).toLower();
    return lowered.contains(u"cover image"_s) || lowered.contains(u"cover video"_s);
}

} // namespace

SarnDesktopAccountError::SarnDesktopAccountError(Kind kind, int status,
                                                 std::optional<QString> message)
    : m_kind(kind)
    , m_status(status)
    , m_message(std::move(message))
{}

SarnDesktopAccountError SarnDesktopAccountError::unauthorized(std::optional<QString> message)
{
    return {Kind::Unauthorized, 401, std::move(message)};
}

SarnDesktopAccountError SarnDesktopAccountError::server(int status, std::optional<QString> message)
{
    return {Kind::Server, status, std::move(message)};
}

SarnDesktopAccountError SarnDesktopAccountError::missingSession()
{
    return {Kind::MissingSession, 0, std::nullopt};
}

SarnDesktopAccountError SarnDesktopAccountError::missingToken()
{
    return {Kind::MissingToken, 0, std::nullopt};
}

SarnDesktopAccountError SarnDesktopAccountError::sessionEnded()
{
    return {Kind::SessionEnded, 0, std::nullopt};
}

SarnDesktopAccountError SarnDesktopAccountError::invalidURL()
{
    return {Kind::InvalidURL, 0, std::nullopt};
}

SarnDesktopAccountError SarnDesktopAccountError::invalidResponse()
{
    return {Kind::InvalidResponse, 0, std::nullopt};
}

SarnDesktopAccountError SarnDesktopAccountError::transport(QNetworkReply::NetworkError code,
                                                           QString text)
{
    // The constructor takes no network code, so it is set afterwards; errors from the other
    // factories keep NoError.
    SarnDesktopAccountError error(Kind::Transport, 0, std::move(text));
    error.m_networkError = code;
    return error;
}

SarnDesktopAccountError SarnDesktopAccountError::encoding(QString text)
{
    return {Kind::Encoding, 0, std::move(text)};
}

SarnDesktopAccountError SarnDesktopAccountError::decoding(QString text)
{
    return {Kind::Decoding, 0, std::move(text)};
}

// Does not let a decoding failure out: a body that is no JSON object just leaves the refusal
// without a message, and the status alone decides the kind.
SarnDesktopAccountError SarnDesktopAccountError::fromRefusal(int status, const QByteArray &body)
{
    std::optional<QString> message;
    try {
        const auto object = sarn::DesktopReplyObject::fromBody(body);
        message = object.optionalText(u"error");
        // "code" is read for its shape only: a wrongly typed one makes the body no error body.
        (void)object.optionalText(u"code");
    } catch (const SarnDesktopDecodingError &) {
        // "error" may already have been read when "code" throws, so the text is dropped again
        // here.
        message.reset();
    }
    if (status == 401)
        return unauthorized(std::move(message));
    return server(status, std::move(message));
}

// Works on a copy and leaves this error as it was. The copy still compares equal to it, because
// operator== does not look at the stored item.
SarnDesktopAccountError SarnDesktopAccountError::withStoredItem(QString itemID) const
{
    SarnDesktopAccountError error = *this;
    error.m_storedItemID = std::move(itemID);
    return error;
}

QString SarnDesktopAccountError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Unauthorized:
        // An empty text would show an empty line: it counts as none.
        if (m_message && !m_message->isEmpty())
            return *m_message;
        return u"This computer's session is not authorized."_s;
    case Kind::Server:
        // Tested before the general message, so a 413 shows the server's own words only when they
        // name a cover; any other text gives way to the size advice.
        if (m_status == 413) {
            if (mentionsCover(m_message))
                return *m_message;
            return u"This Sarn is too large to save to My Sarns because the embedded assets put "
                   u"the .sarn over the 30 MB limit. Try a smaller video/audio file or remove "
                   u"some assets."_s;
        }
        if (m_message && !m_message->isEmpty())
            return *m_message;
        // Reached with no text or an empty one: status 500 then reads "returned status 500."
        return u"The Sarn.Kelm account API returned status "_s + QString::number(m_status) + u"."_s;
    case Kind::MissingSession:
        return u"No active Clerk session was found."_s;
    case Kind::MissingToken:
        return u"Could not create a session token for this account."_s;
    case Kind::SessionEnded:
        return u"Your session has ended. Sign in again to use My Sarns."_s;
    case Kind::InvalidURL:
        return u"The Sarn.Kelm account URL is invalid."_s;
    case Kind::InvalidResponse:
        return u"The Sarn.Kelm account response was unexpected."_s;
    case Kind::Transport:
    case Kind::Encoding:
    case Kind::Decoding:
        return m_message.value_or(QString());
    }
    return {};
}

// A 413 without a message gives true; a 413 saying "Cover video is too large" gives false.
bool SarnDesktopAccountError::isSarnFileTooLarge() const
{
    return m_kind == Kind::Server && m_status == 413 && !mentionsCover(m_message);
}

const char *SarnDesktopAccountError::what() const noexcept
{
    // The bytes are kept in a member because the caller gets a bare pointer: it holds until the
    // next what() on this object or the object's end.
    m_what = errorDescription().toUtf8();
    return m_what.constData();
}
