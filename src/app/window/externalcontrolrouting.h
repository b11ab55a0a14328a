// Hands the window's open session every input the process's devices admit, and keeps the
// devices running from startDevices() while the window lives. The session binds or routes each
// one.
#pragma once

#include <QObject>

#include <memory>

class CurrentSession;
class ExternalControlInputLease;
class ExternalControlInputs;

class ExternalControlRouting : public QObject
{
    Q_OBJECT

public:
    ExternalControlRouting(CurrentSession &current, ExternalControlInputs &inputs,
                           QObject *parent = nullptr);
    ~ExternalControlRouting() override;

    // The devices start, once: the window calls it after its first frame, so that opening them
    // (and a device system that is slow to answer) never holds the window's showing.
    void startDevices();

private:
    ExternalControlInputs &m_inputs;
    std::shared_ptr<ExternalControlInputLease> m_lease;
};
