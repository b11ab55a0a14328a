/*
 * Answers the settings rows by asking the shared ExternalControlSessions on each call; nothing is
 * cached here, so a caller must ask again after a change.
 */
#include "sessionbindssource.h"

#include <editor/externalcontrol/externalcontrolsessions.h>

QString SarnOpenSessionBinds::lastInputLabel() const
{
    const auto &input = ExternalControlSessions::shared().lastInput();
    // Before any input was taken the label is empty, and so is the device name below.
    return input ? input->inputLabel() : QString();
}

QString SarnOpenSessionBinds::lastInputDeviceName() const
{
    const auto &input = ExternalControlSessions::shared().lastInput();
    return input ? input->descriptor.deviceName.trimmed() : QString();
}

int SarnOpenSessionBinds::bindingCount() const
{
    return int(ExternalControlSessions::shared().bindingCount());
}

bool SarnOpenSessionBinds::hasSessionBindings() const
{
    return ExternalControlSessions::shared().hasSessionBindings();
}

void SarnOpenSessionBinds::clearSessionBindings()
{
    ExternalControlSessions::shared().clearSessionBindings();
}
