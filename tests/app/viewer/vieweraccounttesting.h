// What the account GUI tests share with their main: the stand-in and the settings folder.
#pragma once

#include <standin.h>
#include <standinauth.h>

#include <QString>

namespace sarn::test {

extern SarnServiceStandIn *accountStandIn;
extern QString accountSettingsFolder;

} // namespace sarn::test
