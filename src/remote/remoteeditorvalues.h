// What the editor makes of a phone's values and readings: the conversions of a bare value into
// a text, a number, a flag or a control's value; a phone reading as an external-control event;
// the inputs a clear request names; the control values a phone is shown.
#pragma once

#include "remotecontrolrecords.h"

#include <document/controls.h>
#include <input/externalcontrolevent.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace sarn {

// "true"/"false"; a number in its shortest round-trip form with a whole number keeping one
// decimal ("2.0"); a text as it stands.
QString remoteTextValue(const SarnRemoteControlValue &value);
// 1 or 0; the number; a text that is wholly a finite number. Never a number that is not finite:
// one would poison the document and every later message to every phone.
std::optional<double> remoteNumberValue(const SarnRemoteControlValue &value);
// The flag; a number of at least 0.5; "true", "1", "yes" or "on" in any letter case.
bool remoteBoolValue(const SarnRemoteControlValue &value);
// What a phone asks a control of the document to take: a flag for a toggle; for a slider a
// number, or a text that is wholly a finite number read as one, anything else kept as it came
// (a flag, another text); for every other control the value as it came. The session's editing
// door checks it against the control (a slider refuses a flag or a text, a text a flag or a
// number); nothing here is stored unchecked.
SarnControlValue remoteControlValue(const SarnRemoteControlValue &value,
                                    const SarnControl &control);
// A post effect's variant number: a text of digits, else the number cut toward zero, else 1;
// none for a number beyond the whole numbers.
std::optional<int> remoteVariantNumber(const SarnRemoteControlValue &value);

SarnRemoteControlValue remoteValueOf(const SarnControlValue &value);

// A phone reading as the input model's event: a phone input of its own source, the reading
// clamped into 0…1 (not a number gives 0), stamped with a new identifier and the time now.
SarnExternalControlEvent remoteExternalControlEvent(const SarnRemoteControlEvent &event);

// The inputs whose bindings a clear request removes.
QStringList remoteClearedInputIDs(const SarnRemoteMobileBindingEvent &event);

// Every control's value for the phone, by key in ascending order: the schema's value of the
// first control of each key, overwritten by the live values (which may add keys).
QList<SarnRemoteControlState> remoteControlStates(const QList<SarnControl> &controls,
                                                  const QMap<QString, SarnControlValue> &live);

} // namespace sarn
