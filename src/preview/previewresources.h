// Where the installed previewer finds the editor runtime's files.
#pragma once

#include <QString>

namespace sarn {

// The folder that holds the runtime's "viewer" folder: the installed data folder beside the
// executable, else the source tree of a development build.
QString previewViewerResourceRoot();

} // namespace sarn
