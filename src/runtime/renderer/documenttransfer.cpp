/*
 * Carries a document to the page and keeps track of what counts as sent. load either starts a
 * transfer through begin or holds the text for startHeld; begin picks one of three ways by the
 * text's size and what the host offers. A transfer whose calls succeed ends in finishSending,
 * while a reported script error leads to fail, which holds the text again. The sent bytes, the
 * rendered mark and the active load id together tell load whether a document needs sending.
 */
#include "documenttransfer.h"

#include "renderlog.h"
#include "transferscripts.h"

#include <document/recordidentifier.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Documents are large: the same shared bytes are recognised without comparing them.
bool sameText(const QByteArray &a, const QByteArray &b)
{
    // Equal address and size settle it at once; separate buffers with equal contents still match
    // through the full comparison.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

DocumentTransfer::DocumentTransfer(ScriptRunner &runner, DocumentTransferReports &reports)
    : m_runner(runner)
    , m_reports(reports)
    , m_loadTransportID(sarn::newRecordIdentifier())
{}

void DocumentTransfer::load(const std::optional<QByteArray> &text, const QUuid &loadID,
                            bool viewerLoaded)
{
    if (!text || text->isEmpty())
        return;
    // Before rendering, a changed text under the same load id is sent again. Once rendered, the
    // bytes are gone and the id alone decides, so a changed text needs a new load id to be sent.
    if (m_activeLoadID == loadID &&
        (m_sentWasRendered || (m_lastSentBase64 && sameText(*m_lastSentBase64, *text))))
        return;
    if (viewerLoaded) {
        begin(*text, loadID);
        return;
    }
    // One document is held at a time: a second load before the viewer is ready replaces the first.
    m_pendingBase64 = *text;
    m_pendingLoadID = loadID;
}

void DocumentTransfer::begin(const QByteArray &text, const QUuid &loadID)
{
    m_pendingBase64.reset();
    m_pendingLoadID.reset();
    m_reports.transferStarted();
    m_lastSentBase64 = text;
    m_sentWasRendered = false;
    m_activeLoadID = loadID;
    const QUuid transportID = sarn::newRecordIdentifier();
    // The chunk callbacks carry their own copy of this id and compare it with the member, so
    // replacing it ends an older chain of chunks at its next step.
    m_loadTransportID = transportID;
    // A document of one chunk goes in the call itself: read back from the address, it would wait
    // for the window's thread, which serves the engine's requests, while that thread makes the
    // window's part of the new document.
    if (ScriptHost *host = m_runner.host();
        host && host->offersDocuments() && text.size() <= sarn::documentChunkLength) {
        sendInOneCall(text, loadID);
        return;
    }
    // An empty address means that there is no host or that it offered none; the chunks are then
    // the way left.
    if (const QUrl address = m_runner.host() ? m_runner.host()->offerDocument(text) : QUrl();
        !address.isEmpty()) {
        sendFromAddress(text, loadID, address);
        return;
    }
    m_runner.run(sarn::loadBufferScript(loadID, text.size()),
                 [this, text, loadID, transportID](const ScriptOutcome &outcome) {
                     // A superseded transfer leaves without calling fail, which would otherwise
                     // clear the newer transfer's sent state and hold the old text in its place.
                     if (!m_runner.host() || m_loadTransportID != transportID)
                         return;
                     if (outcome.error())
                         fail(text, loadID, *outcome.error());
                     else
                         sendChunk(text, 0, loadID, transportID);
                 });
}

void DocumentTransfer::sendChunk(const QByteArray &text, qsizetype offset, const QUuid &loadID,
                                 const QUuid &transportID)
{
    if (m_loadTransportID != transportID)
        return;
    if (offset < text.size()) {
        // Each chunk goes only after the one before it succeeded, which keeps them in order. A
        // text of two and a half chunk lengths takes three calls, the last with half a chunk; the
        // next step finds the offset at the end and sends the finish script.
        const qsizetype length = std::min(text.size() - offset, sarn::documentChunkLength);
        m_runner.run(
            sarn::loadChunkScript(loadID,
                                  QString::fromLatin1(QByteArrayView(text).sliced(offset, length))),
            [this, text, offset, length, loadID, transportID](const ScriptOutcome &outcome) {
                if (!m_runner.host() || m_loadTransportID != transportID)
                    return;
                if (outcome.error())
                    fail(text, loadID, *outcome.error());
                else
                    sendChunk(text, offset + length, loadID, transportID);
            });
        return;
    }
    m_runner.run(sarn::loadFinishScript(loadID),
                 [this, text, loadID](const ScriptOutcome &outcome) {
                     finishSending(text, loadID, outcome, u"in chunks");
                 });
}

void DocumentTransfer::finishSending(const QByteArray &text, const QUuid &loadID,
                                     const ScriptOutcome &outcome, QStringView how)
{
    if (outcome.error()) {
        fail(text, loadID, *outcome.error());
        return;
    }
    sarn::logRender(u"sent document base64 length="_s + QString::number(text.size()) + u' ' + how);
    // This says only that the last call ran without error; the load counts as rendered when
    // documentRendered is called.
    if (m_runner.host())
        m_reports.transferDispatched();
}

void DocumentTransfer::sendFromAddress(const QByteArray &text, const QUuid &loadID,
                                       const QUrl &address)
{
    // One short call: the page reads the document itself and reports as the last chunk would.
    m_runner.run(sarn::loadFromAddressScript(loadID, address, text),
                 [this, text, loadID](const ScriptOutcome &outcome) {
                     finishSending(text, loadID, outcome, u"by address");
                 });
}

void DocumentTransfer::sendInOneCall(const QByteArray &text, const QUuid &loadID)
{
    m_runner.run(sarn::loadInOneCallScript(loadID, QString::fromLatin1(text)),
                 [this, text, loadID](const ScriptOutcome &outcome) {
                     finishSending(text, loadID, outcome, u"in one call");
                 });
}

void DocumentTransfer::fail(const QByteArray &text, const QUuid &loadID, const QString &message)
{
    sarn::logRender(u"bridge transport warning: "_s + message);
    // With the sent bytes cleared, load no longer skips this text under the same load id; holding
    // it also lets startHeld try again.
    m_lastSentBase64.reset();
    m_sentWasRendered = false;
    m_pendingBase64 = text;
    m_pendingLoadID = loadID;
    m_runner.run(sarn::deleteLoadBufferScript());
}

void DocumentTransfer::startHeld(const QUuid &fallbackLoadID)
{
    if (m_pendingBase64)
        begin(*m_pendingBase64, m_pendingLoadID.value_or(fallbackLoadID));
}

void DocumentTransfer::reset(const std::optional<QByteArray> &text, const QUuid &loadID)
{
    // No callback holds this fresh id, so a chain of chunks meant for the old page stops even if
    // no new transfer begins.
    m_loadTransportID = sarn::newRecordIdentifier();
    m_lastSentBase64.reset();
    m_sentWasRendered = false;
    // Without an active id, a late documentRendered for the old page matches nothing, and load
    // does not take the document as sent.
    m_activeLoadID.reset();
    m_pendingBase64 = text;
    m_pendingLoadID = loadID;
}

void DocumentTransfer::forgetSent(bool holdAgain)
{
    // A document already held is not overwritten. After documentRendered the bytes are gone, so
    // nothing can be held again from here and the text must come through load or reset.
    if (holdAgain && m_lastSentBase64 && !m_pendingBase64) {
        m_pendingBase64 = m_lastSentBase64;
        m_pendingLoadID = m_activeLoadID;
    }
    m_lastSentBase64.reset();
    m_sentWasRendered = false;
}

void DocumentTransfer::documentRendered(const QUuid &loadID)
{
    // A report for another load, or one that comes after the sent bytes were cleared, must not set
    // the mark: load would then skip a document that still has to be sent.
    if (m_activeLoadID != loadID || !m_lastSentBase64)
        return;
    m_lastSentBase64.reset();
    m_sentWasRendered = true;
}
