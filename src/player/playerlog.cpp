#include "playerlog.h"

Q_LOGGING_CATEGORY(lcPlayer, "kelm.sarn.viewer.player", QtInfoMsg)
