// Hands the window's open session every input the process's devices admit, and keeps the
// devices running from the window's first frame while the window lives. The session binds or
// routes each one.
#pragma once

#include <QObject>

#include <memory>

class CurrentSession;
class ExternalControlInputLease;
class ExternalControlInputs;
class QQuickWindow;

class ExternalControlRouting : public QObject
{
    Q_OBJECT

public:
    ExternalControlRouting(CurrentSession &current, ExternalControlInputs &inputs,
                           QObject *parent = nullptr);
    ~ExternalControlRouting() override;

    // The devices start, once, after the window's next frame, so that opening them (and a device
    // system that is slow to answer) never holds the window's showing. Another window given
    // before that frame takes the first one's place.
    void startDevicesAfterFirstFrameOf(QQuickWindow &window);

private:
    void startDevices();

    ExternalControlInputs &m_inputs;
    QMetaObject::Connection m_firstFrame;
    std::shared_ptr<ExternalControlInputLease> m_lease;
};
