// Web exports for the viewer page: the page builds the file from the document and the options,
// and answers with a "web-export" message carrying the request's id; a file it holds (the
// message says "held", and how many characters) is then taken from it piece by piece, each the
// value of a call, and the pieces joined here. One export runs at a time; every request is
// answered exactly once, later (unless its asker cancels it): by the page, or by this side when
// the page was not ready, could not be asked, went away before it answered, or handed over a
// file that was not whole, so the asker never waits for an answer that cannot come.
#pragma once

#include "scriptrunner.h"
#include "webexportreports.h"

#include <export/webexportrecords.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <optional>

class RendererCoordinator;

class WebExportCommands
{
public:
    // The page's own refusal above this many characters of message leaves room for the
    // message's other members under the native channel's limit.
    static qsizetype defaultCharacterLimit();
    // The most characters a held file hands over in one call: the engine turns the call's value
    // to text on the GUI thread, and a 15 M character file in one value took about 50 ms.
    static constexpr qsizetype defaultPieceCharacters = 1024 * 1024;

    WebExportCommands(ScriptRunner &runner, const RendererCoordinator &page,
                      WebExportReports &reports);

    // documentJson: the document's UTF-8 JSON, offered to the page as it is (or, where no address
    // can be offered, put into the call as base64).
    // A request while another waits answers the waiting one as replaced.
    void request(const QUuid &id, const QByteArray &documentJson, const QJsonObject &options);
    // The most characters the page may answer with in one message.
    void setCharacterLimit(qsizetype limit) { m_characterLimit = limit; }
    // At least 2, so a piece can always end before a character outside the basic plane.
    void setPieceCharacters(qsizetype characters)
    {
        m_pieceCharacters = std::max<qsizetype>(2, characters);
    }
    // The asker no longer wants the request's answer: none comes, and the page lets go of what it
    // holds for it.
    void cancel(const QUuid &id);

    // Whether the body (a "web-export" message) answers the waiting request; it is then answered,
    // at once or, for a file the page holds, once the page has handed it over.
    bool takeAnswer(const QJsonObject &body);
    // The page went away (a reload, a new page, the view's end) before it answered.
    void pageLost();

    // The call that asks the page; public for the tests of its text.
    static QString script(const QUuid &id, const QByteArray &documentBase64,
                          const QJsonObject &options, qsizetype characterLimit);
    // The same call for a document the page reads from the address it is offered at.
    static QString addressScript(const QUuid &id, const QUrl &address, const QJsonObject &options,
                                 qsizetype characterLimit);
    static SarnWebExportEvent failure(const QUuid &id, const QString &message);
    // The call that takes the piece of a held file from offset, length characters.
    static QString takePieceScript(const QUuid &id, qsizetype offset, qsizetype length);
    // The text of a piece the page gave (its value {requestID, offset, total, content}) for the
    // piece asked for (offset, length) when it is the request's and follows the received
    // characters of a file of total; otherwise the sentence the export ends with.
    struct Piece
    {
        QString content;
        QString errorMessage;
    };
    static Piece checkedPiece(const QUuid &id, const QVariant &value, qsizetype offset,
                              qsizetype length, qsizetype received, qsizetype total);

private:
    static QString noFileMessage();
    static QString notWholeMessage();
    static QString lostMessage();

    // A held file being taken.
    struct Transfer
    {
        qsizetype total = 0;
        QString fileName;
        QString mime;
        QString content;
        qsizetype asked = 0; // where the next piece asked for starts
        int inFlight = 0;
    };
    // The pieces asked for before the first of them has arrived.
    static constexpr int piecesAhead = 4;

    void fail(const QUuid &id, const QString &message);
    void takeHeld(const QUuid &id, const QJsonObject &body);
    void askForPieces(const QUuid &id);
    void takePiece(const QUuid &id, qsizetype offset, qsizetype length,
                   const ScriptOutcome &outcome);
    // Ends the waiting request with the message, and the page lets go of its file.
    void endTransfer(const QUuid &id, const QString &message);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    WebExportReports &m_reports;
    std::optional<QUuid> m_pending;
    std::optional<Transfer> m_transfer;
    qsizetype m_characterLimit;
    qsizetype m_pieceCharacters = defaultPieceCharacters;
};
