// What the frame-mirror window needs of one main window between renders: the mirrored render
// inputs, the open mirror window and the last playback command forwarded to it. The main
// window's mirror code fills and clears it; this object only stores and announces, and every
// write of an equal value is silent.
#pragma once

#include "framemirrorstate.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class FrameMirrorController : public QObject
{
    Q_OBJECT
    // clang-format off
    // Made with the controller and never replaced; it announces its own changes.
    Q_PROPERTY(SarnFrameMirrorState *state READ state CONSTANT)
    // The open mirror window's controller (a SarnFrameMirrorWindowController), compared by
    // identity. Held weakly: when it is destroyed it reads as none, and that is announced.
    Q_PROPERTY(QObject *windowController
               READ windowController
               WRITE setWindowController
               NOTIFY windowControllerChanged)
    // So that each playback command reaches the mirror window once.
    Q_PROPERTY(std::optional<QUuid> lastAssetPlaybackUpdateID
               READ lastAssetPlaybackUpdateID
               WRITE setLastAssetPlaybackUpdateID
               NOTIFY lastAssetPlaybackUpdateIDChanged)
    // clang-format on

public:
    explicit FrameMirrorController(QObject *parent = nullptr);

    SarnFrameMirrorState *state() const { return m_state; }
    QObject *windowController() const { return m_windowController; }
    void setWindowController(QObject *value);
    const std::optional<QUuid> &lastAssetPlaybackUpdateID() const
    {
        return m_lastAssetPlaybackUpdateID;
    }
    void setLastAssetPlaybackUpdateID(const std::optional<QUuid> &value);

Q_SIGNALS:
    void windowControllerChanged();
    void lastAssetPlaybackUpdateIDChanged();

private:
    SarnFrameMirrorState *const m_state; // a child of this object
    QPointer<QObject> m_windowController;
    QMetaObject::Connection m_windowControllerDestroyed;
    std::optional<QUuid> m_lastAssetPlaybackUpdateID;
};
