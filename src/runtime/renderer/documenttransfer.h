// Handing the open document (base64 bytes, possibly tens of megabytes) to the viewer page: held
// until the viewer is ready, then, one chunk or less, sent in one evaluation; larger, offered at a
// private address the page reads once, or, where the host serves no documents, pushed into a load
// buffer of the page in chunks, one evaluation at a time, and joined by the page; either way the
// page passes it to its runtime. A newer transfer or a reload silently stops an older one; a
// failed one is held again, to be sent once more.
#pragma once

#include "documenttransferreports.h"
#include "scriptrunner.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <optional>

class DocumentTransfer
{
public:
    DocumentTransfer(ScriptRunner &runner, DocumentTransferReports &reports);

    // The update cycle's entry: nothing for an absent or empty text or for the document already
    // sent for this load; otherwise sent at once when the viewer is ready, else held.
    void load(const std::optional<QByteArray> &text, const QUuid &loadID, bool viewerLoaded);
    void begin(const QByteArray &text, const QUuid &loadID);
    // Starts the held document, under its own load identifier or else the fallback one.
    void startHeld(const QUuid &fallbackLoadID);
    // For a new page: every transfer under way is abandoned, and the text (even an empty one) is
    // held for the page once it is ready.
    void reset(const std::optional<QByteArray> &text, const QUuid &loadID);
    // The page could not take or render the document of the active load: it is no longer
    // counted as sent, so the next load call sends it again. A document the page could not take
    // is also held, for the next readiness.
    void forgetSent(bool holdAgain);
    // The page rendered the document of the active load: the bytes sent are let go of (tens of
    // megabytes for a large document), and the load still counts as sent.
    void documentRendered(const QUuid &loadID);

    const std::optional<QUuid> &activeLoadID() const { return m_activeLoadID; }
    const std::optional<QByteArray> &heldText() const { return m_pendingBase64; }

private:
    void sendInOneCall(const QByteArray &text, const QUuid &loadID);
    void sendFromAddress(const QByteArray &text, const QUuid &loadID, const QUrl &address);
    void sendChunk(const QByteArray &text, qsizetype offset, const QUuid &loadID,
                   const QUuid &transportID);
    void fail(const QByteArray &text, const QUuid &loadID, const QString &message);
    // The page's answer to the last call of a transfer, sent the way how tells.
    void finishSending(const QByteArray &text, const QUuid &loadID, const ScriptOutcome &outcome,
                       QStringView how);

    ScriptRunner &m_runner;
    DocumentTransferReports &m_reports;
    std::optional<QByteArray> m_pendingBase64;
    std::optional<QUuid> m_pendingLoadID;
    std::optional<QByteArray> m_lastSentBase64;
    // The document of the active load was sent and rendered; its bytes are no longer held.
    bool m_sentWasRendered = false;
    std::optional<QUuid> m_activeLoadID;
    QUuid m_loadTransportID;
};
