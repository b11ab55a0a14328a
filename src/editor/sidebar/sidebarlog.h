// The controls sidebar's log, category "kelm.sarn.viewer.sidebar".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSidebar)
