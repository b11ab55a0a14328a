/*
 * Defines the category whose name Qt's logging rules filter by.
 */
#include "librarylog.h"

Q_LOGGING_CATEGORY(lcMySarns, "kelm.sarn.viewer.library")
