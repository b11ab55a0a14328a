// The static QML plugins the editor's main view is made of (the renderer's web view, the shared
// chrome, the sidebar, the viewer's own views, the mirror, the settings and the account). A
// program that shows the main view includes this once, in the file that holds its main().
#pragma once

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ViewerPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_MirrorPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_AccountPlugin)
