// The error of every gallery request, with the words the user is shown.
#pragma once

#include <QString>

#include <optional>

class SarnGalleryError
{
public:
    enum class Kind {
        Server,
        InvalidURL,
        InvalidResponse,
        Unauthorized,
        MissingSarnURL,
        EmptyDownload,
        DownloadInProgress,
        // No answer at all: the transport's own words (connection refused, time-out, too large).
        Transport,
        // No gallery service in this build.
        NotConfigured,
    };

    static SarnGalleryError server(int statusCode, std::optional<QString> message);
    static SarnGalleryError transport(QString words);
    // A status outside 2xx: 401 is Unauthorized, any other the server's.
    static SarnGalleryError refusal(int statusCode, std::optional<QString> message);
    explicit SarnGalleryError(Kind kind)
        : m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    // The server's own message unchanged (spaces and all) when it sent one that is not empty.
    QString message() const;

    bool operator==(const SarnGalleryError &) const = default;

private:
    Kind m_kind;
    int m_statusCode = 0;
    std::optional<QString> m_words;
};
