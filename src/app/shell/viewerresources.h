// Where the installed application keeps its data files.
#pragma once

#include <QString>

namespace sarn {

// The folder that holds the editor runtime's "viewer" folder: the installed data folder beside
// the executable, else the source tree of a development build.
QString viewerResourceRoot();

} // namespace sarn
