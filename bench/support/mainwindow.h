// The application's main window as the benchmarks drive it: loaded from its QML, sized as a
// typical desktop window and shown, or the run stops.
#pragma once

#include <app/contentview.h>
#include <app/mainwindowloading.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace sarn::bench {

inline QQuickWindow *showMainWindow(QQmlApplicationEngine &engine, ContentView &content)
{
    using namespace Qt::Literals::StringLiterals;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQuickWindow *window = sarn::loadMainWindow(engine, content);
    if (!window)
        qFatal("the main window did not load");
    window->resize(1280, 820);
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the main window was never shown");
    return window;
}

} // namespace sarn::bench
