// The failure of a call to the hosted web API, with the text the user is shown.
//
// Besides the service's own refusals it carries the two failures the platform reports for a
// call (the transport's, and a body that could not be encoded) with the platform's own text,
// so every operation fails with one type.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>

class SarnDesktopAccountError : public std::exception
{
public:
    enum class Kind {
        Unauthorized,    // the server answered 401
        Server,          // any other status outside 200–299, or a document too large to send
        MissingSession,  // raised by callers: nobody is signed in
        MissingToken,    // raised by callers: the session gave no token
        SessionEnded,    // raised by callers: the sign-in service no longer knows the session
        InvalidURL,      // a request address could not be formed
        InvalidResponse, // not an HTTP answer, or a success body that does not fit its record
        Transport,       // the network's own failure (offline, refused, timed out)
        Encoding,        // a request body that JSON cannot express
        Decoding,        // the upload ticket's body did not decode: the decoder's own words
    };

    static SarnDesktopAccountError unauthorized(std::optional<QString> message);
    static SarnDesktopAccountError server(int status, std::optional<QString> message);
    static SarnDesktopAccountError missingSession();
    static SarnDesktopAccountError missingToken();
    static SarnDesktopAccountError sessionEnded();
    static SarnDesktopAccountError invalidURL();
    static SarnDesktopAccountError invalidResponse();
    static SarnDesktopAccountError transport(QNetworkReply::NetworkError code, QString text);
    static SarnDesktopAccountError encoding(QString text);
    static SarnDesktopAccountError decoding(QString text);

    // The refusal an answer of this status and body stands for: the body's "error" text when it
    // is a JSON object carrying one; 401 is unauthorized, every other status a server refusal.
    static SarnDesktopAccountError fromRefusal(int status, const QByteArray &body);

    Kind kind() const { return m_kind; }
    // The HTTP status of a server refusal (413 for a document refused before sending); 0 else.
    int status() const { return m_status; }
    const std::optional<QString> &message() const { return m_message; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }

    // A save that failed after its document was stored (its last step, the rename, failed):
    // the item that holds it, so a retry replaces that item rather than adding another.
    const std::optional<QString> &storedItemID() const { return m_storedItemID; }
    SarnDesktopAccountError withStoredItem(QString itemID) const;

    // What the user is shown.
    QString errorDescription() const;
    // The server refused a document because the document itself is too large (not its cover).
    bool isSarnFileTooLarge() const;

    const char *what() const noexcept override;

    bool operator==(const SarnDesktopAccountError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status &&
               m_message == other.m_message && m_networkError == other.m_networkError;
    }

private:
    SarnDesktopAccountError(Kind kind, int status, std::optional<QString> message);

    Kind m_kind;
    int m_status = 0;
    std::optional<QString> m_message;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    std::optional<QString> m_storedItemID;
    mutable QByteArray m_what;
};
