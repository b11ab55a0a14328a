#pragma once

#include <QLoggingCategory>

// The phone remote's faults: a rejected frame, a dropped phone, a listener that failed.
Q_DECLARE_LOGGING_CATEGORY(lcRemote)
