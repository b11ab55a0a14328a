// The render log of the web engine layer: category "kelm.sarn.viewer.render", where the page's
// console output, refused requests and dropped messages are written.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngineRender)
