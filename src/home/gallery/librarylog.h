// The cloud library's log lines: "kelm.sarn.viewer.library".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMySarns)
