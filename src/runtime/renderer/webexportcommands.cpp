#include "webexportcommands.h"

#include "outboundscripts.h"
#include "renderercoordinator.h"
#include "renderlog.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>
#include <runtime/engine/nativemessage.h>

#include <QVariantMap>

#include <array>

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

QString WebExportCommands::takeHeldScript(const QUuid &id)
{
    return sarn::requiredPageCallScript(u"takeWebExport"_s,
                                        u'"' + sarn::recordIdentifierText(id) + u'"');
}

std::optional<SarnWebExportEvent>
WebExportCommands::heldAnswer(const QUuid &id, const QVariant &value, qsizetype characterLimit)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    std::array<QString, 4> texts;
    const std::array<QString, 4> keys{u"content"_s, u"fileName"_s, u"mime"_s, u"error"_s};
    qsizetype characters = 0;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const QVariant member = map.value(keys[index]);
        if (member.typeId() != QMetaType::QString)
            return std::nullopt;
        texts[index] = member.toString();
        characters += texts[index].size();
    }
    if (map.value(u"requestID"_s).toString() != sarn::recordIdentifierText(id) ||
        characters > characterLimit)
        return std::nullopt;
    SarnWebExportEvent answer{id, texts[0], texts[1], texts[2], std::nullopt};
    if (!texts[3].isEmpty())
        answer.errorMessage = texts[3];
    return answer;
}

bool WebExportCommands::takeAnswer(const QJsonObject &body)
{
    const auto id = sarn::recordIdentifierFromText(body.value(u"requestID"_s).toString());
    if (!m_pending || !id || *id != *m_pending)
        return false;
    if (body.value(u"held"_s) == QJsonValue(true)) {
        takeHeld(*id);
        return true;
    }
    m_pending.reset();
    m_reports.exportAnswerReady(SarnWebExportEvent::fromMessage(body));
    return true;
}

void WebExportCommands::takeHeld(const QUuid &id)
{
    // The file comes back as the call's value: the engine hands a script's value over as it is,
    // where a message of tens of megabytes would be read as JSON twice on the way.
    const qsizetype limit = m_characterLimit;
    const bool asked = m_runner.run(takeHeldScript(id), [this, id,
                                                         limit](const ScriptOutcome &outcome) {
        if (m_pending != id)
            return;
        m_pending.reset();
        if (outcome.error()) {
            fail(id, *outcome.error());
            return;
        }
        if (const std::optional<SarnWebExportEvent> answer = heldAnswer(id, outcome.value(), limit))
            m_reports.exportAnswerReady(*answer);
        else
            fail(id, u"The web export did not return a file."_s);
    });
    if (!asked) {
        m_pending.reset();
        fail(id, u"The preview was reloaded before the web export finished. Try again."_s);
    }
}

void WebExportCommands::pageLost()
{
    if (m_pending) {
        const QUuid lost = *std::exchange(m_pending, std::nullopt);
        fail(lost, u"The preview was reloaded before the web export finished. Try again."_s);
    }
}
