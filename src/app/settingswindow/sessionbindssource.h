// The Controls section's session rows over the open sessions' binds: the last input any of them
// took, how many binds they hold, and the clear action that empties them all.
#pragma once

#include "controlsources.h"

class SarnOpenSessionBinds final : public SarnSessionBindsSource
{
public:
    bool isAvailable() const override { return true; }
    QString lastInputLabel() const override;
    QString lastInputDeviceName() const override;
    int bindingCount() const override;
    bool hasSessionBindings() const override;
    void clearSessionBindings() override;
};
