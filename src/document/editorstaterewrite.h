// Rewrites that put the editor's state into a document: the live state before a save, the
// control schema the renderer reports, and a captured preview image.
#pragma once

#include "sarndocument.h"

#include <QJsonObject>

namespace sarn {

// The ratio, resolution, control values, control layout and overlays of the state, in the root
// and the active history entry.
void writeSharedState(QJsonObject &root, const SarnDocument::EditorState &state);
// The typeface and camera settings, where the document uses them.
void writeTypographyAndCamera(QJsonObject &root, const SarnDocument::EditorState &state);

} // namespace sarn
