#include "accountsavecoordinator.h"

#include <capture/accountcover.h>

AccountSaveCoordinator::AccountSaveCoordinator(QObject *parent)
    : QObject(parent)
{}

bool AccountSaveCoordinator::takeCoverCaptureEvent(const SarnCaptureEvent &event)
{
    if (event.kind != SarnCaptureRequest::Kind::Still || !m_coverCapture ||
        m_coverCapture->requestID() != event.id)
        return false;
    // Cleared before the save flow runs on, so that whatever it does next starts clean.
    const std::shared_ptr<SarnAccountCoverCaptureContext> context =
        std::exchange(m_coverCapture, nullptr);
    context->resume(sarn::makeAccountCoverImage(event.dataURL));
    return true;
}
