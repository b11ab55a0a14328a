// The web engine layer's log: category "kelm.sarn.viewer.engine", where the page's console
// output, refused requests and dropped messages are written.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngineRender)
