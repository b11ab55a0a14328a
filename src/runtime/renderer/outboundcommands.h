// The editor's records for the viewer page, by the kind's policy: each runs once, at once when
// the page is ready for it, else held (replaced or merged with one held before) until it is. A
// new page drops what is held.
#pragma once

#include "rendererrecordpolicy.h"
#include "scriptrunner.h"

#include <array>
#include <optional>

class RendererCoordinator;

class OutboundCommands
{
public:
    // The page's readiness is the coordinator's.
    OutboundCommands(ScriptRunner &runner, const RendererCoordinator &page);

    void send(const RendererRecord &record);
    // The page became ready for what waits for this: those held go, in the records' order.
    void flushHeld(RecordWait readiness);
    // For a new page: nothing held goes to it.
    void resetForNewPage();
    // Whether a record has been run in the page since the last new page.
    bool hasReachedPage() const { return m_hasReachedPage; }

private:
    bool isReadyFor(RecordWait wait) const;
    void run(const RendererRecord &record);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    bool m_hasReachedPage = false;
    // One slot per kind.
    std::array<std::optional<RendererRecord>, rendererRecordKindCount> m_held;
};
