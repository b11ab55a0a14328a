// What the account GUI tests share with their main: the stand-in and the settings folder.
#pragma once

#include "support/privatesessionbus.h"

#include <standin.h>
#include <standinauth.h>

#include <QString>

namespace sarn::test {

extern SarnServiceStandIn *accountStandIn;
extern QString accountSettingsFolder;
// The bus the windows' desktop notices go to; a test serves the notification service there.
extern PrivateSessionBus *accountNotificationBus;

} // namespace sarn::test
