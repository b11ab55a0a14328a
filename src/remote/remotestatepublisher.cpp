/*
 * Turns each published state into an outgoing message on broadcastReady and remembers what was
 * last sent, so that unchanged parts can be left out. A viewer state either goes out at once with
 * its document or waits in m_pendingViewerState for the single-shot timer. Control and binding
 * messages skip that timer and take their session from the viewer state published last, so that
 * one has to be published first for its session to reach them.
 */
#include "remotestatepublisher.h"

SarnRemoteStatePublisher::SarnRemoteStatePublisher(QObject *parent)
    : QObject(parent)
{
    m_deferredBroadcast.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent; the precise type aims at
    // millisecond accuracy.
    m_deferredBroadcast.setTimerType(Qt::PreciseTimer);
    m_deferredBroadcast.setInterval(viewerStateDelayMs);
    connect(&m_deferredBroadcast, &QTimer::timeout, this,
            &SarnRemoteStatePublisher::sendPendingViewerState);
}

void SarnRemoteStatePublisher::publishViewerState(const std::optional<SarnRemoteViewerState> &state)
{
    // Dropped before any branch, so neither a cleared viewer nor an immediate broadcast is
    // followed by an older waiting state.
    m_pendingViewerState.reset();
    m_currentViewerState = state;
    if (!state) {
        m_deferredBroadcast.stop();
        // With nothing remembered, the next state that has a non-empty document goes out at once
        // and in full, even if it equals the one sent before the clearing.
        m_lastDocumentBase64.reset();
        m_lastReloadID.reset();
        m_lastPreviewLoadID.reset();
        m_lastAssetSignature.reset();
        Q_EMIT broadcastReady(SarnRemoteMessage::outgoing(SarnRemoteMessageType::ViewerState));
        return;
    }
    if (requiresImmediateViewerBroadcast(*state)) {
        m_deferredBroadcast.stop();
        broadcastViewerState(*state, true);
        return;
    }
    m_pendingViewerState = state;
    // A waiting broadcast sends the newest pending state; later changes wait for it.
    if (!m_deferredBroadcast.isActive())
        m_deferredBroadcast.start();
}

bool SarnRemoteStatePublisher::requiresImmediateViewerBroadcast(
    const SarnRemoteViewerState &state) const
{
    // Without a document there is nothing to hurry for: new load tokens alone wait for the timer.
    if (!state.documentBase64 || state.documentBase64->isEmpty())
        return false;
    return !m_lastDocumentBase64 || *state.documentBase64 != *m_lastDocumentBase64 ||
           !m_lastReloadID || state.reloadID != *m_lastReloadID || !m_lastPreviewLoadID ||
           state.previewLoadID != *m_lastPreviewLoadID;
}

void SarnRemoteStatePublisher::broadcastViewerState(SarnRemoteViewerState state,
                                                    bool includeDocument)
{
    const std::optional<QString> signature =
        state.assetState ? std::optional(state.assetState->signature()) : std::nullopt;
    if (includeDocument) {
        m_lastDocumentBase64 = state.documentBase64;
        m_lastReloadID = state.reloadID;
        m_lastPreviewLoadID = state.previewLoadID;
        m_lastAssetSignature = signature;
    } else {
        // Example: after assets were sent, a change of aspect ratio alone goes out without them.
        // An absent asset state takes the other branch and clears the signature, so assets that
        // come back are sent again.
        if (signature && m_lastAssetSignature && *signature == *m_lastAssetSignature)
            state.assetState.reset();
        else
            m_lastAssetSignature = signature;
        state.documentBase64.reset();
    }
    SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::ViewerState);
    message.session = state.session;
    message.viewer = std::move(state);
    Q_EMIT broadcastReady(message);
}

void SarnRemoteStatePublisher::sendPendingViewerState()
{
    if (!m_pendingViewerState)
        return;
    // Emptied before the signal is emitted, so a state that a slot publishes meanwhile is not
    // wiped afterwards.
    SarnRemoteViewerState state = *std::exchange(m_pendingViewerState, std::nullopt);
    broadcastViewerState(state, requiresImmediateViewerBroadcast(state));
}

SarnRemoteMessage SarnRemoteStatePublisher::messageWithSession(SarnRemoteMessageType type) const
{
    SarnRemoteMessage message = SarnRemoteMessage::outgoing(type);
    if (m_currentViewerState)
        message.session = m_currentViewerState->session;
    return message;
}

void SarnRemoteStatePublisher::publishFullControlState(
    const std::optional<SarnRemoteFullControlState> &state)
{
    if (state == m_currentFullControlState)
        return;
    m_currentFullControlState = state;
    SarnRemoteMessage message = messageWithSession(SarnRemoteMessageType::FullControlState);
    message.fullControl = state;
    Q_EMIT broadcastReady(message);
}

void SarnRemoteStatePublisher::publishMobileBindings(const QList<SarnRemoteMobileBinding> &bindings)
{
    // The list starts empty, so publishing an empty one first sends nothing; the same bindings in
    // another order count as a change.
    if (bindings == m_currentMobileBindings)
        return;
    m_currentMobileBindings = bindings;
    SarnRemoteMessage message = messageWithSession(SarnRemoteMessageType::MobileBindingState);
    message.mobileBindings = bindings;
    Q_EMIT broadcastReady(message);
}
