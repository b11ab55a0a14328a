// The main window's log category, "kelm.sarn.viewer.window".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)
