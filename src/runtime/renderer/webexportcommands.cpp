#include "webexportcommands.h"

#include "outboundscripts.h"
#include "renderercoordinator.h"
#include "renderlog.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>
#include <runtime/engine/nativemessage.h>

#include <QVariantMap>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

qsizetype WebExportCommands::defaultCharacterLimit()
{
    return sarn::largeNativeMessageCharacters - 64 * 1024;
}

WebExportCommands::WebExportCommands(ScriptRunner &runner, const RendererCoordinator &page,
                                     WebExportReports &reports)
    : m_runner(runner)
    , m_page(page)
    , m_reports(reports)
    , m_characterLimit(defaultCharacterLimit())
{}

QString WebExportCommands::script(const QUuid &id, const QByteArray &documentBase64,
                                  const QJsonObject &options, qsizetype characterLimit)
{
    // Base64 holds no character a JSON string would escape: it goes in as it is, so a document
    // of tens of megabytes is not copied through a JSON writer once more.
    const QString head = u"{\"characterLimit\":"_s + QString::number(characterLimit) +
                         u",\"options\":"_s + sarn::compactJsonText(options).value_or(u"{}"_s) +
                         u",\"requestID\":\""_s + sarn::recordIdentifierText(id) +
                         u"\",\"documentBase64\":\""_s;
    QString argument;
    argument.reserve(head.size() + documentBase64.size() + 2);
    argument += head;
    for (const char c : documentBase64) {
        const bool isBase64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (isBase64)
            argument += QLatin1Char(c);
    }
    argument += u"\"}"_s;
    return sarn::requiredPageCallScript(u"runWebExport"_s, argument);
}

QString WebExportCommands::addressScript(const QUuid &id, const QUrl &address,
                                         const QJsonObject &options, qsizetype characterLimit)
{
    const QJsonObject argument{{u"characterLimit"_s, double(characterLimit)},
                               {u"options"_s, options},
                               {u"requestID"_s, sarn::recordIdentifierText(id)},
                               {u"address"_s, address.toString(QUrl::FullyEncoded)}};
    return sarn::requiredPageCallScript(u"runWebExport"_s,
                                        sarn::compactJsonText(argument).value_or(u"{}"_s));
}

SarnWebExportEvent WebExportCommands::failure(const QUuid &id, const QString &message)
{
    return {id, {}, {}, {}, message};
}

void WebExportCommands::fail(const QUuid &id, const QString &message)
{
    m_reports.exportAnswerReady(failure(id, message));
}

void WebExportCommands::request(const QUuid &id, const QByteArray &documentJson,
                                const QJsonObject &options)
{
    if (m_pending) {
        const QUuid replaced = *std::exchange(m_pending, std::nullopt);
        m_transfer.reset();
        fail(replaced, u"Another web export took the place of this one."_s);
    }
    if (!m_page.isViewerLoaded() || !m_runner.host()) {
        fail(id, u"The preview was not ready. Try again in a moment."_s);
        return;
    }
    m_pending = id;
    sarn::logRender(u"web export asked, "_s + QString::number(documentJson.size()) + u" bytes"_s);
    // Once the page's own document is in, the address it was read from is free: the export's
    // document goes the same way, as its bytes, so tens of megabytes never ride in a script and
    // the engine reads them without a decoder between.
    const QUrl address =
        m_page.isDocumentRendered() ? m_runner.host()->offerDocumentBytes(documentJson) : QUrl();
    const QString call = address.isEmpty()
                             ? script(id, documentJson.toBase64(), options, m_characterLimit)
                             : addressScript(id, address, options, m_characterLimit);
    m_runner.run(call, [this, id](const ScriptOutcome &outcome) {
        if (m_pending != id)
            return;
        if (outcome.error()) {
            m_pending.reset();
            fail(id, *outcome.error());
        } else if (outcome.value().typeId() == QMetaType::Bool && !outcome.value().toBool()) {
            m_pending.reset();
            fail(id, u"The web export bridge was not ready."_s);
        }
    });
}

QString WebExportCommands::takePieceScript(const QUuid &id, qsizetype offset, qsizetype length)
{
    return sarn::requiredPageCallScript(u"takeWebExport"_s, u'"' + sarn::recordIdentifierText(id) +
                                                                u"\","_s + QString::number(offset) +
                                                                u',' + QString::number(length));
}

WebExportCommands::Piece WebExportCommands::checkedPiece(const QUuid &id, const QVariant &value,
                                                         qsizetype offset, qsizetype length,
                                                         qsizetype received, qsizetype total)
{
    const QVariantMap map = value.toMap();
    if (value.typeId() != QMetaType::QVariantMap ||
        map.value(u"requestID"_s).toString() != sarn::recordIdentifierText(id))
        return {{}, noFileMessage()};
    const auto whole = [&map](const QString &key) -> std::optional<qsizetype> {
        bool ok = false;
        const double number = map.value(key).toDouble(&ok);
        if (!ok || number != std::floor(number) || number < 0 || number > 1e15)
            return std::nullopt;
        return qsizetype(number);
    };
    // Every number comes from the page. A piece counts only where the last one ended, which
    // is where it was asked for or one on (an edge never falls inside a pair of UTF-16 units),
    // of the length announced, and no more than one past what was asked for, with the last
    // piece ending at the end; anything else would make a file with a part missing, repeated or
    // added.
    const QVariant content = map.value(u"content"_s);
    const qsizetype size = content.typeId() == QMetaType::QString ? content.toString().size() : 0;
    const bool last = offset + length == total;
    if (whole(u"offset"_s) != received || received < offset || received > offset + 1 || size < 1 ||
        size > length + 1 || whole(u"total"_s) != total || received + size > total ||
        (last && received + size != total))
        return {{}, notWholeMessage()};
    return {content.toString(), {}};
}

QString WebExportCommands::noFileMessage()
{
    return u"The web export did not return a file."_s;
}

QString WebExportCommands::notWholeMessage()
{
    return u"The web export's file did not arrive whole. Try again."_s;
}

bool WebExportCommands::takeAnswer(const QJsonObject &body)
{
    const auto id = sarn::recordIdentifierFromText(body.value(u"requestID"_s).toString());
    if (!m_pending || !id || *id != *m_pending || m_transfer)
        return false;
    if (body.value(u"held"_s) == QJsonValue(true)) {
        takeHeld(*id, body);
        return true;
    }
    m_pending.reset();
    m_reports.exportAnswerReady(SarnWebExportEvent::fromMessage(body));
    return true;
}

void WebExportCommands::takeHeld(const QUuid &id, const QJsonObject &body)
{
    const QJsonValue length = body.value(u"length"_s);
    const double total = length.toDouble(-1);
    if (!length.isDouble() || total != std::floor(total) || total < 1) {
        endTransfer(id, noFileMessage());
        return;
    }
    if (total > double(m_characterLimit)) {
        endTransfer(id, u"The web export is too large to hand over."_s);
        return;
    }
    // The file comes back in pieces, each the value of a call: the engine hands a script's
    // value over as it is (a message of tens of megabytes would be read as JSON twice on the
    // way), but turns it to text on the GUI thread, which a file in one value held for 50 ms.
    m_transfer.emplace();
    m_transfer->total = qsizetype(total);
    m_transfer->fileName = body.value(u"fileName"_s).toString();
    m_transfer->mime = body.value(u"mime"_s).toString();
    m_transfer->content.reserve(m_transfer->total);
    askForPieces(id);
}

void WebExportCommands::askForPieces(const QUuid &id)
{
    // A few pieces are asked for ahead: the page answers a call only between the tool's frames,
    // which it draws in software, so one call at a time waited a frame for each piece.
    while (m_transfer->asked < m_transfer->total && m_transfer->inFlight < piecesAhead) {
        const qsizetype offset = m_transfer->asked;
        const qsizetype length = std::min(m_pieceCharacters, m_transfer->total - offset);
        m_transfer->asked += length;
        ++m_transfer->inFlight;
        const bool asked = m_runner.run(takePieceScript(id, offset, length),
                                        [this, id, offset, length](const ScriptOutcome &outcome) {
                                            if (m_pending == id && m_transfer)
                                                takePiece(id, offset, length, outcome);
                                        });
        if (!asked) {
            m_pending.reset();
            m_transfer.reset();
            fail(id, lostMessage());
            return;
        }
    }
}

void WebExportCommands::takePiece(const QUuid &id, qsizetype offset, qsizetype length,
                                  const ScriptOutcome &outcome)
{
    --m_transfer->inFlight;
    if (outcome.error()) {
        endTransfer(id, *outcome.error());
        return;
    }
    const Piece piece = checkedPiece(id, outcome.value(), offset, length,
                                     m_transfer->content.size(), m_transfer->total);
    if (!piece.errorMessage.isEmpty()) {
        endTransfer(id, piece.errorMessage);
        return;
    }
    m_transfer->content += piece.content;
    if (offset + length < m_transfer->total) {
        askForPieces(id);
        return;
    }
    Transfer done = *std::exchange(m_transfer, std::nullopt);
    m_pending.reset();
    m_reports.exportAnswerReady(
        {id, std::move(done.content), done.fileName, done.mime, std::nullopt});
}

void WebExportCommands::endTransfer(const QUuid &id, const QString &message)
{
    m_pending.reset();
    m_transfer.reset();
    m_runner.run(
        sarn::pageCallScript(u"dropWebExport"_s, u'"' + sarn::recordIdentifierText(id) + u'"'));
    fail(id, message);
}

void WebExportCommands::cancel(const QUuid &id)
{
    if (m_pending != id)
        return;
    m_pending.reset();
    m_transfer.reset();
    m_runner.run(
        sarn::pageCallScript(u"dropWebExport"_s, u'"' + sarn::recordIdentifierText(id) + u'"'));
}

QString WebExportCommands::lostMessage()
{
    return u"The preview was reloaded before the web export finished. Try again."_s;
}

void WebExportCommands::pageLost()
{
    m_transfer.reset();
    if (m_pending) {
        const QUuid lost = *std::exchange(m_pending, std::nullopt);
        fail(lost, lostMessage());
    }
}
