// A parsed document holds each asset item as often as its text does: in the global list, in its
// field's list, and again in every version that keeps the same assets. Each copy is a container
// of its own, whose data URL can be tens of megabytes. Equal items are made to share one
// container, which is what the tree would hold had it been built from one value; what the tree
// reads and writes is the same.
#pragma once

#include <QJsonObject>

namespace sarn {

// The root with every asset item (the global list's and each field's, in the root and in every
// version) that equals one met before it sharing that one. Items are compared as stored, without
// widening their texts; only the lists and objects above them are copied.
QJsonObject sharingEqualAssets(QJsonObject root);

} // namespace sarn
