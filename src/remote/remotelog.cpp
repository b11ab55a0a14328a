/*
 * Defines the logging category under which the phone remote reports faults.
 */
#include "remotelog.h"

Q_LOGGING_CATEGORY(lcRemote, "kelm.sarn.viewer.remote")
