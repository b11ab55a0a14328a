/*
 * Each transition replaces the loading flag and the phase as a pair through goBackTo(), which also
 * restores a state saved earlier. waitForPage() and stopLoading() pass the current phase along, so
 * only the flag can change.
 */
#include "canvaspresentation.h"

#include <utility>

void CanvasPresentation::startLoading()
{
    goBackTo({true, SarnPreviewPresentationPhase::HiddenBelow});
}

void CanvasPresentation::show()
{
    goBackTo({false, SarnPreviewPresentationPhase::Visible});
}

void CanvasPresentation::slideOut()
{
    goBackTo({true, SarnPreviewPresentationPhase::ExitingUp});
}

void CanvasPresentation::waitForPage()
{
    goBackTo({true, m_state.phase});
}

void CanvasPresentation::stopLoading()
{
    goBackTo({false, m_state.phase});
}

void CanvasPresentation::hide()
{
    goBackTo({false, SarnPreviewPresentationPhase::HiddenBelow});
}

void CanvasPresentation::goBackTo(const State &state)
{
    // Both fields are stored before either signal goes out, so a slot on the first already reads
    // the new phase.
    const State before = std::exchange(m_state, state);
    if (before.isLoading != m_state.isLoading)
        Q_EMIT isPreviewLoadingChanged();
    if (before.phase != m_state.phase)
        Q_EMIT phaseChanged();
}
