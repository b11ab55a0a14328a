// The phone's binds as a phone is shown them: each phone input's target, titled by the control
// it drives.
#pragma once

#include "remotecontrolrecords.h"

#include <document/controls.h>
#include <input/externalcontrolbinding.h>

#include <QList>

namespace sarn {

// The binds of phone inputs only, by input and then target identifier. A target is titled by
// the first document control of its key, else the post effect of that key, else the key
// itself, followed by its kind's suffix (" Hue", " Words", …).
QList<SarnRemoteMobileBinding>
remoteMobileBindings(const QList<SarnExternalControlBinding> &bindings,
                     const QList<SarnControl> &controls);

} // namespace sarn
