// The editor's own values as the records a phone mirrors.
#pragma once

#include "remoteviewerstate.h"

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/webcam.h>

#include <QUuid>

namespace sarn {

// A UUID as the protocol writes it: 36 upper-case characters, no braces.
QString remoteIdentifierText(const QUuid &id);

// Mode, last mode, revision and the items in order; of each item its identity, kind, name,
// type, size, data and URL only (field keys, SVG text and manifests stay on the desktop).
SarnRemoteAssetState remoteAssetState(const SarnAssetState &state);
SarnRemoteAssetPlaybackCommand remoteAssetPlayback(const SarnAssetPlaybackUpdate &update);
// The command's identifier is the one the editor gave it when it was made.
SarnRemoteWebcamCommandPayload remoteWebcamCommand(const SarnWebcamCommand &command,
                                                   const QUuid &id);

} // namespace sarn
