/*
 * Holds the account and save-progress values and signals their changes. The flags and the phase go
 * through storeIfChanged and signal only when it reports a change; the account and the captures
 * signal on each call. Both the public phase operations and the delayed hiding end in
 * storeProgressPhase.
 */
#include "accountsavecoordinator.h"

#include "observedstore.h"

// Keeps a reference to the clock, which therefore has to outlive the coordinator.
AccountSaveCoordinator::AccountSaveCoordinator(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

void AccountSaveCoordinator::setIsAccountAuthPresented(bool value)
{
    if (sarn::storeIfChanged(m_isAccountAuthPresented, value))
        Q_EMIT isAccountAuthPresentedChanged();
}

void AccountSaveCoordinator::setIsSavingMySarn(bool value)
{
    if (sarn::storeIfChanged(m_isSavingMySarn, value))
        Q_EMIT isSavingMySarnChanged();
}

void AccountSaveCoordinator::setDesktopAccountSnapshot(
    const std::optional<SarnDesktopAccount> &value)
{
    m_desktopAccountSnapshot = value;
    Q_EMIT desktopAccountSnapshotChanged();
}

void AccountSaveCoordinator::setIsLoadingDesktopAccountSnapshot(bool value)
{
    if (sarn::storeIfChanged(m_isLoadingDesktopAccountSnapshot, value))
        Q_EMIT isLoadingDesktopAccountSnapshotChanged();
}

void AccountSaveCoordinator::setAccountCoverCapture(
    const std::shared_ptr<SarnAccountCoverCaptureContext> &value)
{
    // Shares ownership of the context; passing null gives up this share and still signals.
    m_accountCoverCapture = value;
    Q_EMIT accountCoverCaptureChanged();
}

void AccountSaveCoordinator::setAccountVideoCapture(
    const std::shared_ptr<SarnAccountVideoCaptureContext> &value)
{
    m_accountVideoCapture = value;
    Q_EMIT accountVideoCaptureChanged();
}

void AccountSaveCoordinator::setProgressPhase(AccountSaveProgressPhase phase)
{
    storeProgressPhase(phase);
}

void AccountSaveCoordinator::showSavedPhase()
{
    storeProgressPhase(AccountSaveProgressPhase::Saved);
    // Never cancelled: each call hides the pill on its own schedule, and only if nothing else
    // was shown since. Going away with the coordinator loses nothing anyone could see.
    m_clock.schedule(savedPhaseDuration, this, [this] {
        // Example: with calls at 0 and 500 ms, the first callback hides the pill at 850 ms, and
        // the one at 1350 ms finds no saved phase and does nothing.
        if (m_accountSaveProgressPhase == AccountSaveProgressPhase::Saved)
            storeProgressPhase(std::nullopt);
    });
}

void AccountSaveCoordinator::clearProgressPhase()
{
    storeProgressPhase(std::nullopt);
}

void AccountSaveCoordinator::storeProgressPhase(std::optional<AccountSaveProgressPhase> phase)
{
    if (sarn::storeIfChanged(m_accountSaveProgressPhase, phase))
        Q_EMIT accountSaveProgressPhaseChanged();
}
