// Phone readings into the process's input hub, where the editor's routing takes them like a
// MIDI knob's: the same binds, the same edits.
#pragma once

class ExternalControlInputs;
class MobileRemoteHost;

namespace sarn {

// Hands the host's control events to the hub for as long as both live; the hub may go first.
void handRemoteReadingsTo(MobileRemoteHost &host, ExternalControlInputs &inputs);

} // namespace sarn
