/*
 * Passes script, page and process calls on to the web engine, and gives each a defined result when
 * there is none. Evaluations then complete with an error, loading and stopping do nothing, and
 * queries return false, nullopt or an empty address.
 */
#include "enginescripthost.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

EngineScriptHost::EngineScriptHost(RendererWebEngine *engine)
    : m_engine(engine)
{}

void EngineScriptHost::evaluate(const QString &script, Completion completion)
{
    if (!m_engine) {
        // No engine, no page: the completion still comes, later, as the host promises.
        if (completion) {
            // Queued, so the completion runs from the event loop after evaluate() has returned,
            // never inside the caller. The lambda holds its own copy of the completion and does
            // not use this host.
            QMetaObject::invokeMethod(
                qApp,
                [completion] { completion(ScriptOutcome::fromError(u"There is no page."_s)); },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!completion) {
        // With no completion, the script's value and any error are dropped.
        m_engine->evaluate(script);
        return;
    }
    // The engine answers each evaluation once (with an error when the page or its process goes
    // away) and never after it is gone.
    m_engine->evaluate(script, [completion = std::move(completion)](
                                   const RendererWebEngine::ScriptResult &result) {
        // An error takes precedence over the value, which is then not passed on.
        completion(result.error ? ScriptOutcome::fromError(*result.error)
                                : ScriptOutcome::fromValue(result.value));
    });
}

void EngineScriptHost::loadPage(const QString &html, const QString &resourceFolder)
{
    if (m_engine)
        m_engine->loadPage(html.toUtf8(), resourceFolder);
}

void EngineScriptHost::stop()
{
    if (m_engine)
        m_engine->stop();
}

bool EngineScriptHost::endProcess()
{
    return m_engine && m_engine->endRenderProcess();
}

std::optional<qint64> EngineScriptHost::processResidentBytes() const
{
    // nullopt keeps an unknown size distinct from a measured 0.
    return m_engine ? m_engine->renderProcessResidentBytes() : std::nullopt;
}

std::optional<std::chrono::nanoseconds> EngineScriptHost::pageThreadRunTime() const
{
    return m_engine ? m_engine->renderProcessMainThreadRunTime() : std::nullopt;
}

QUrl EngineScriptHost::offerDocument(const QByteArray &base64)
{
    return m_engine ? m_engine->offerDocument(base64) : QUrl();
}

QUrl EngineScriptHost::offerDocumentBytes(const QByteArray &bytes)
{
    // WebExportCommands::request takes an empty address as its cue to put the document into the
    // script as base64.
    return m_engine ? m_engine->offerDocumentBytes(bytes) : QUrl();
}
