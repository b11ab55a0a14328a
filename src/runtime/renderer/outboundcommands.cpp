#include "outboundcommands.h"

#include "outboundscripts.h"
#include "renderercoordinator.h"
#include "renderlog.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

OutboundCommands::OutboundCommands(ScriptRunner &runner, const RendererCoordinator &page)
    : m_runner(runner)
    , m_page(page)
{}

bool OutboundCommands::isReadyFor(RecordWait wait) const
{
    switch (wait) {
    case RecordWait::Viewer:
        return m_page.isViewerLoaded();
    case RecordWait::RenderedDocument:
        return m_page.isViewerLoaded() && m_page.isDocumentRendered();
    }
    return false;
}

void OutboundCommands::send(const RendererRecord &record)
{
    const RendererRecordPolicy &policy = sarn::rendererRecordPolicy(record);
    if (isReadyFor(policy.waitsFor)) {
        run(record);
        return;
    }
    std::optional<RendererRecord> &held = m_held[record.index()];
    held = held ? sarn::heldRendererRecord(*held, record) : record;
}

void OutboundCommands::flushHeld(RecordWait readiness)
{
    if (!isReadyFor(readiness))
        return;
    for (std::size_t kind = 0; kind < m_held.size(); ++kind) {
        if (sarn::rendererRecordPolicies[kind].waitsFor != readiness)
            continue;
        // The slot is emptied first: running may send again.
        if (auto record = std::exchange(m_held[kind], std::nullopt))
            run(*record);
    }
}

void OutboundCommands::run(const RendererRecord &record)
{
    m_hasReachedPage = true;
    const QString failure =
        u"Sarn.Kelm "_s + sarn::rendererRecordPolicy(record).failureLabel + u" error: "_s;
    m_runner.run(sarn::rendererRecordScript(record), [failure](const ScriptOutcome &outcome) {
        if (outcome.error())
            sarn::reportSendFailure(failure + *outcome.error());
    });
}

void OutboundCommands::resetForNewPage()
{
    m_hasReachedPage = false;
    m_held.fill(std::nullopt);
}
