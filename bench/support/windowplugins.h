// The static QML plugins the main window's QML imports, for a benchmark that shows the window.
// Include it in one file of a program only: each line registers its plugin once.
#pragma once

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)
