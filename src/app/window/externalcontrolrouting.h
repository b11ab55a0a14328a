// Hands the window's open session every input the process's devices admit, and keeps the
// devices running while the window lives. The session binds or routes each one.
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

private:
    std::shared_ptr<ExternalControlInputLease> m_lease;
};
