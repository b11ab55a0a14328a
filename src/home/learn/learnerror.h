// The error of every learn request, with the words the user is shown.
#pragma once

#include <QString>

#include <optional>

class SarnLearnError
{
public:
    enum class Kind {
        Server,
        InvalidURL,
        InvalidResponse,
        // No answer at all: the transport's own words (connection refused, time-out, too large).
        Transport,
    };

    static SarnLearnError server(int statusCode, std::optional<QString> message);
    static SarnLearnError transport(QString words);
    // A status outside 2xx: the server's.
    static SarnLearnError refusal(int statusCode, std::optional<QString> message)
    {
        return server(statusCode, std::move(message));
    }
    explicit SarnLearnError(Kind kind)
        : m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    // "The Learn URL is invalid.", "Learn returned an unexpected response.", the server's own
    // message when not empty, else "Learn returned status <code>."; the transport's words.
    QString message() const;

    bool operator==(const SarnLearnError &) const = default;

private:
    Kind m_kind;
    int m_statusCode = 0;
    std::optional<QString> m_words;
};
