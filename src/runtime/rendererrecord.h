// One record the editor hands the renderer: a change of what the document shows (assets,
// typography, overlays, control values, the projector surfaces) or a command for one of the page's
// tools (a button, a media player, the webcam, an overlay). The session emits them as one stream;
// the renderer, and any other view of the document, listens to it.
#pragma once

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/typographystate.h>
#include <document/webcam.h>
#include <projection/projectorupdate.h>

#include <variant>

// The order is the order in which held records go to a page that becomes able to take them.
using RendererRecord = std::variant<SarnAssetUpdate, SarnTypographyUpdate, SarnOverlayUpdate,
                                    SarnControlUpdate, SarnProjectorUpdate, SarnControlActionUpdate,
                                    SarnAssetPlaybackUpdate, SarnWebcamCommand, SarnOverlayCommand>;

inline constexpr std::size_t rendererRecordKindCount = std::variant_size_v<RendererRecord>;
