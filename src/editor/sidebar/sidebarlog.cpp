#include "sidebarlog.h"

Q_LOGGING_CATEGORY(lcSidebar, "kelm.sarn.viewer.sidebar")
