// Whether a renderer payload already gives the viewer page the editor's asset state. The payload
// carries the document's stored "assets" as they are; the editor reads them into its own state,
// completing older forms (items kept only in the global slot, field items that only name a
// global item, items without an identifier). The page reads the stored form itself, so where
// the editor completed something, the page needs the editor's state sent on its own.
#pragma once

#include "assetstate.h"

#include <QJsonValue>

namespace sarn {

// True when the stored assets hold the state's items as they are: each field's items, and the
// global slot's while a mode is chosen, each with its identifier, kind, name, type and content.
bool storedAssetsCarryState(const QJsonValue &storedAssets, const SarnAssetState &state);

} // namespace sarn
