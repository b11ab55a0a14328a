// A file handed to the window opens once somebody is signed in.
#pragma once

#include <app/documents/documentopengate.h>

class WindowAccount;

class AccountOpenGate final : public DocumentOpenGate
{
public:
    explicit AccountOpenGate(WindowAccount &account);
    bool admitsOpen() override;

private:
    WindowAccount &m_account;
};
