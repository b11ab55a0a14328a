#include "framemirrorcontroller.h"

#include "observedstore.h"

FrameMirrorController::FrameMirrorController(QObject *parent)
    : QObject(parent)
    , m_state(new SarnFrameMirrorState(this))
{}

void FrameMirrorController::setWindowController(QObject *value)
{
    if (m_windowController == value)
        return;
    disconnect(m_windowControllerDestroyed);
    m_windowController = value;
    // A window controller that goes away on its own would otherwise leave observers holding
    // an open mirror window that no longer exists.
    if (value) {
        m_windowControllerDestroyed =
            connect(value, &QObject::destroyed, this, [this] { Q_EMIT windowControllerChanged(); });
    }
    Q_EMIT windowControllerChanged();
}

void FrameMirrorController::setLastAssetPlaybackUpdateID(const std::optional<QUuid> &value)
{
    if (sarn::storeIfChanged(m_lastAssetPlaybackUpdateID, value))
        Q_EMIT lastAssetPlaybackUpdateIDChanged();
}
