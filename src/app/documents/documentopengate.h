// What a file handed to the window waits for before it opens: the signed-in account, when the
// app talks to a hosted service. Without a gate (a local-only run) a file opens at once.
#pragma once

class DocumentOpenGate
{
public:
    virtual ~DocumentOpenGate() = default;
    // Whether the waiting file may open now. When not, the gate asks for what is missing and
    // later tells the flows to go on (resumePendingOpen) or to drop the file (dropPendingOpen).
    virtual bool admitsOpen() = 0;
};
