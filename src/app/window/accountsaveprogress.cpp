/*
 * Turns the phase of a save or link flow into what the pill shows: free functions map a phase to
 * its title, tint and dot, and the class applies them to the phase it holds. Phase changes all
 * pass through setPhase, which also runs the timer that clears the two final phases. The busy flag
 * is independent of the phase but shares its signal.
 */
#include "accountsaveprogress.h"

using namespace Qt::Literals::StringLiterals;

QString sarn::accountSaveProgressTitle(AccountSaveProgressPhase phase)
{
    using P = AccountSaveProgressPhase;
    switch (phase) {
    case P::CapturingPreview:
        return u"Capturing Preview"_s;
    case P::PreviewDone:
        return u"Preview Done"_s;
    case P::Uploading:
        return u"Uploading..."_s;
    case P::SavingToMySarns:
        return u"Saving to My Sarns..."_s;
    case P::CreatingLink:
        return u"Creating Link..."_s;
    case P::Saved:
        return u"Saved"_s;
    case P::LinkCopied:
        return u"Link Copied"_s;
    }
    return {};
}

bool sarn::accountSaveProgressIsInProgress(AccountSaveProgressPhase phase)
{
    using P = AccountSaveProgressPhase;
    switch (phase) {
    case P::CapturingPreview:
    case P::Uploading:
    case P::SavingToMySarns:
    case P::CreatingLink:
        return true;
    // A finished preview rests green like the final phases, but has no timer: it stays until the
    // next setPhase.
    case P::PreviewDone:
    case P::Saved:
    case P::LinkCopied:
        return false;
    }
    return false;
}

QColor sarn::accountSaveProgressTint(AccountSaveProgressPhase phase)
{
    return accountSaveProgressIsInProgress(phase) ? QColor::fromRgbF(1.0f, 0.26f, 0.24f)
                                                  : QColor::fromRgbF(0.26f, 0.86f, 0.38f);
}

SarnSaveProgressDot sarn::saveProgressDot(bool isInProgress, bool isPulseOn)
{
    // A resting dot ignores the pulse flag, so it looks the same at both ends.
    if (!isInProgress)
        return {0.16, 0.92, 1.0};
    return isPulseOn ? SarnSaveProgressDot{0.22, 1.18, 1.0} : SarnSaveProgressDot{0.10, 0.92, 0.54};
}

AccountSaveProgress::AccountSaveProgress(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

void AccountSaveProgress::setPhase(std::optional<AccountSaveProgressPhase> phase)
{
    // Setting the held phase again changes nothing, so a repeated Saved does not restart its 850
    // ms.
    if (phase == m_phase)
        return;
    // A pending clear belongs to the old phase. Left running, it would wipe the new one: Uploading
    // set 300 ms after Saved would vanish 550 ms later.
    m_clock.cancel(m_clearSaved);
    m_clearSaved = 0;
    m_phase = phase;
    if (phase == AccountSaveProgressPhase::Saved || phase == AccountSaveProgressPhase::LinkCopied)
        m_clearSaved =
            m_clock.schedule(phase == AccountSaveProgressPhase::Saved ? savedDisplayDuration
                                                                      : linkCopiedDisplayDuration,
                             this, [this] {
                                 // This timer has already fired, so its token is dropped before
                                 // the nested setPhase reaches cancel.
                                 m_clearSaved = 0;
                                 setPhase(std::nullopt);
                             });
    // Emitted last, so a slot that sets another phase finds the new timer's token and can cancel
    // it.
    Q_EMIT phaseChanged();
}

QString AccountSaveProgress::title() const
{
    return m_phase ? sarn::accountSaveProgressTitle(*m_phase) : QString();
}

QColor AccountSaveProgress::tint() const
{
    return m_phase ? sarn::accountSaveProgressTint(*m_phase) : QColor();
}

bool AccountSaveProgress::isInProgress() const
{
    return m_phase && sarn::accountSaveProgressIsInProgress(*m_phase);
}

void AccountSaveProgress::setIsSavingMySarn(bool saving)
{
    if (saving == m_isSavingMySarn)
        return;
    m_isSavingMySarn = saving;
    Q_EMIT phaseChanged();
}

double AccountSaveProgress::haloOpacity(bool isPulseOn) const
{
    return sarn::saveProgressDot(isInProgress(), isPulseOn).haloOpacity;
}

double AccountSaveProgress::haloScale(bool isPulseOn) const
{
    return sarn::saveProgressDot(isInProgress(), isPulseOn).haloScale;
}

double AccountSaveProgress::coreOpacity(bool isPulseOn) const
{
    return sarn::saveProgressDot(isInProgress(), isPulseOn).coreOpacity;
}
