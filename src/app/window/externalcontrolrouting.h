// Hands the window's open session every input the process's devices admit, and keeps the
// devices running while the window lives. The session binds or routes each one.
#pragma once

#include <QObject>

#include <memory>

class CurrentSession;
class ExternalControlInputLease;
class ExternalControlInputs;

namespace sarn {
// The process's one hub of input devices, made on first use and kept to the end, so the main
// windows and the settings see the same devices and selections.
ExternalControlInputs &externalControlInputs();
} // namespace sarn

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
