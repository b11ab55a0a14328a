// Phone readings into the process's input hub, where the editor's routing takes them like a
// MIDI knob's: the same binds, the same edits.
#pragma once

class ExternalControlInputs;
class MobileRemoteHost;

namespace sarn {

// Installs the host's control-event handler; the hub may go first (the handler then does
// nothing).
void handRemoteReadingsTo(MobileRemoteHost &host, ExternalControlInputs &inputs);

} // namespace sarn
