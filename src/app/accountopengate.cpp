/*
 * Lets the account decide whether the file flows may open: the gate passes their question on,
 * while the account's later answer goes straight to the flows, not through this object.
 */
#include "accountopengate.h"

#include <account/windowaccount.h>
#include <app/documents/documentflows.h>

AccountOpenGate::AccountOpenGate(WindowAccount &account, DocumentFileFlows &flows)
    : m_account(account)
{
    flows.setOpenGate(this);
    QObject::connect(&account, &WindowAccount::pendingOpenAdmitted, &flows,
                     &DocumentFileFlows::resumePendingOpen);
    QObject::connect(&account, &WindowAccount::pendingOpenDropped, &flows,
                     &DocumentFileFlows::dropPendingOpen);
}

bool AccountOpenGate::admitsOpen()
{
    return m_account.admitsOpen();
}
