// Makes the QML of one main window around the content view the application made for it.
#pragma once

class ContentView;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
class QUrl;

namespace sarn {

// Loads Main.qml into the engine with the content view, its editor layout and its chrome as the
// window's required properties. The window, or null when the QML could not be loaded. The
// content view must outlive the window. The event loop runs while the window's types are read
// (the engine's page loads meanwhile), so what is connected to events must be before the call.
QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, ContentView &content);

// Reads and compiles the QML types of the file on the engine's loader thread while the event loop
// runs: the browser engine does its part of a page's navigation on this thread, so a page asked
// for before loads meanwhile instead of waiting until the window has been made. The types stay in
// the engine's cache for the load that follows.
void loadTypesWhileTheEventLoopRuns(QQmlEngine &engine, const QUrl &url);

} // namespace sarn
