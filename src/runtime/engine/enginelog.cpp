#include "enginelog.h"

// Debug lines (console output) stay off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcEngineRender, "kelm.sarn.viewer.engine", QtInfoMsg)
