// A file handed to the window opens once somebody is signed in: the gate of the window's file
// flows, which resume or drop the waiting open as the account decides.
#pragma once

#include <app/documents/documentopengate.h>

class DocumentFileFlows;
class WindowAccount;

class AccountOpenGate final : public DocumentOpenGate
{
public:
    // Becomes the flows' gate, and the account's decision resumes or drops their waiting open.
    AccountOpenGate(WindowAccount &account, DocumentFileFlows &flows);
    bool admitsOpen() override;

private:
    WindowAccount &m_account;
};
