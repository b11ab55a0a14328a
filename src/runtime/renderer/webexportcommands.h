// Web exports for the viewer page: the page builds the file from the document and the options,
// and answers with a "web-export" message carrying the request's id; a file it holds (the
// message says "held") is then taken from it by a call whose value is the answer. One export runs
// at a time; every request is answered exactly once, later: by the page, or by this side when the
// page was not ready, could not be asked, or went away before it answered, so the asker never waits
// for an answer that cannot come.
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

#include <optional>

class RendererCoordinator;

class WebExportCommands
{
public:
    // The page's own refusal above this many characters of message leaves room for the
    // message's other members under the native channel's limit.
    static qsizetype defaultCharacterLimit();

    WebExportCommands(ScriptRunner &runner, const RendererCoordinator &page,
                      WebExportReports &reports);

    // documentJson: the document's UTF-8 JSON, offered to the page as it is (or, where no address
    // can be offered, put into the call as base64).
    // A request while another waits answers the waiting one as replaced.
    void request(const QUuid &id, const QByteArray &documentJson, const QJsonObject &options);
    // The most characters the page may answer with in one message.
    void setCharacterLimit(qsizetype limit) { m_characterLimit = limit; }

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
    // The call that takes a held file from the page, and the answer its value makes: the texts
    // of the "web-export" message, none when the value is not such an answer for the id or its
    // texts are over the limit.
    static QString takeHeldScript(const QUuid &id);
    static std::optional<SarnWebExportEvent> heldAnswer(const QUuid &id, const QVariant &value,
                                                        qsizetype characterLimit);

private:
    void fail(const QUuid &id, const QString &message);
    void takeHeld(const QUuid &id);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    WebExportReports &m_reports;
    std::optional<QUuid> m_pending;
    qsizetype m_characterLimit;
};
