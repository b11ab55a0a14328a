/*
 * Typing and sending leave as requests; the copy held here changes only in setState(), where one
 * signal covers all properties.
 */
#include "updatecardmodel.h"

UpdateCardModel::UpdateCardModel(SidebarUpdateRequests &requests, QObject *parent)
    : QObject(parent)
    , m_requests(requests)
{}

void UpdateCardModel::setState(const SarnUpdateCardState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void UpdateCardModel::setPrompt(const QString &prompt)
{
    if (prompt != m_state.prompt)
        m_requests.setUpdatePrompt(prompt);
}

QString UpdateCardModel::creditCostText() const
{
    // showsCreditCost() is true only with a cost present, so the dereference never meets an empty
    // optional.
    return showsCreditCost() ? QString::number(*m_state.creditCost) : QString();
}

void UpdateCardModel::submit()
{
    if (canSubmit())
        m_requests.submitToolUpdate();
}
