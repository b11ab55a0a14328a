// The states last published to phones, and what of each change goes out: the document only
// when it or its load tokens changed, the assets only when their signature did, other viewer
// changes at most once per 80 ms as one broadcast of the newest state, panels and bindings
// only when they differ.
#pragma once

#include "remotemessage.h"

#include <QObject>
#include <QTimer>

#include <optional>

class SarnRemoteStatePublisher : public QObject
{
    Q_OBJECT

public:
    static constexpr int viewerStateDelayMs = 80;

    explicit SarnRemoteStatePublisher(QObject *parent = nullptr);

    const std::optional<SarnRemoteViewerState> &currentViewerState() const
    {
        return m_currentViewerState;
    }
    const std::optional<SarnRemoteFullControlState> &currentFullControlState() const
    {
        return m_currentFullControlState;
    }
    const QList<SarnRemoteMobileBinding> &currentMobileBindings() const
    {
        return m_currentMobileBindings;
    }
    bool hasPendingViewerState() const { return m_pendingViewerState.has_value(); }

    void publishViewerState(const std::optional<SarnRemoteViewerState> &state);
    void publishFullControlState(const std::optional<SarnRemoteFullControlState> &state);
    void publishMobileBindings(const QList<SarnRemoteMobileBinding> &bindings);

Q_SIGNALS:
    // A message for every allowed phone.
    void broadcastReady(const SarnRemoteMessage &message);

private:
    bool requiresImmediateViewerBroadcast(const SarnRemoteViewerState &state) const;
    void broadcastViewerState(SarnRemoteViewerState state, bool includeDocument);
    void sendPendingViewerState();
    SarnRemoteMessage messageWithSession(SarnRemoteMessageType type) const;

    std::optional<SarnRemoteViewerState> m_currentViewerState;
    std::optional<SarnRemoteFullControlState> m_currentFullControlState;
    QList<SarnRemoteMobileBinding> m_currentMobileBindings;
    std::optional<SarnRemoteViewerState> m_pendingViewerState;
    QTimer m_deferredBroadcast;
    std::optional<QString> m_lastDocumentBase64;
    std::optional<QString> m_lastReloadID;
    std::optional<QString> m_lastPreviewLoadID;
    std::optional<QString> m_lastAssetSignature;
};
