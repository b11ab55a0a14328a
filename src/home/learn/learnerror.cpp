/*
 * Builds learn errors and picks the words the user sees. Server and transport errors carry their
 * words in the same field, while the other kinds have fixed sentences.
 */
#include "learnerror.h"

using namespace Qt::Literals::StringLiterals;

SarnLearnError SarnLearnError::server(int statusCode, std::optional<QString> message)
{
    SarnLearnError error(Kind::Server);
    error.m_statusCode = statusCode;
    error.m_words = std::move(message);
    return error;
}

SarnLearnError SarnLearnError::transport(QString words)
{
    SarnLearnError error(Kind::Transport);
    error.m_words = std::move(words);
    return error;
}

QString SarnLearnError::message() const
{
    switch (m_kind) {
    case Kind::Server:
        // An empty message counts as none: status 503 without words reads "Learn returned status
        // 503."
        if (m_words && !m_words->isEmpty())
            return *m_words;
        return u"Learn returned status "_s + QString::number(m_statusCode) + u'.';
    case Kind::InvalidURL:
        return u"The Learn URL is invalid."_s;
    case Kind::InvalidResponse:
        return u"Learn returned an unexpected response."_s;
    case Kind::Transport:
        break;
    }
    // Reached for transport errors, whose words are shown as they came.
    return m_words.value_or(QString());
}
