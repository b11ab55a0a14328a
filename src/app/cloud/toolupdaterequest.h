// What a tool update sends the generation service about the open tool: its code, the user's
// instruction, its name in the library (or its title), the capabilities it must keep and its
// control settings, unless the instruction asks to start again from the defaults.
#pragma once

#include <document/assetstate.h>
#include <document/sarndocument.h>
#include <service/desktopgenerationrequests.h>

#include <QString>

namespace sarn {

// The paragraphs of the capabilities the tool uses (a local asset, and a video or sound one, its
// typography, the camera), in that order, each after a blank line; empty when none applies.
QString updateCapabilitiesContext(const SarnDocument &current, const SarnAssetState &assets,
                                  const QString &instruction);

// The request for the document with the editor's state folded in. Throws SarnDocumentReadError
// (InvalidRoot) when the tool has no code.
SarnDesktopUpdateSarnRequest makeToolUpdateRequest(const SarnDocument &current,
                                                   const SarnAssetState &assets,
                                                   const QString &instruction);

} // namespace sarn
