#include "windowlog.h"

Q_LOGGING_CATEGORY(lcWindow, "kelm.sarn.viewer.window")
