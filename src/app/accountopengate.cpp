#include "accountopengate.h"

#include <account/windowaccount.h>

AccountOpenGate::AccountOpenGate(WindowAccount &account)
    : m_account(account)
{}

bool AccountOpenGate::admitsOpen()
{
    return m_account.admitsOpen();
}
