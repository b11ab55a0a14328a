/*
 * Makes the main window in two passes over the same QML file: an asynchronous one that compiles
 * its types while events are handled, then the load that creates the window from the cached types.
 * The canvas is prepared before both, so its page can load during the first.
 */
#include "mainwindowloading.h"

#include "contentview.h"

#include <app/window/editorchrome.h>
#include <app/window/editorlayout.h>
#include <chrome/plaintooltips.h>
#include <home/gallery/galleryimageprovider.h>

#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

void sarn::loadTypesWhileTheEventLoopRuns(QQmlEngine &engine, const QUrl &url)
{
    QQmlComponent types(&engine);
    QEventLoop loop;
    QObject::connect(&types, &QQmlComponent::statusChanged, &loop, &QEventLoop::quit);
    types.loadUrl(url, QQmlComponent::Asynchronous);
    // Tested before each wait: a component that finished or failed at once would send no further
    // signal to end the loop.
    while (types.isLoading())
        loop.exec();
}

QQuickWindow *sarn::loadMainWindow(QQmlApplicationEngine &engine, ContentView &content)
{
    const qsizetype before = engine.rootObjects().size();
    sarn::usePlainToolTips(engine);
    sarn::installGalleryImageProviders(engine);
    // The engine's page starts loading while the window's QML is made.
    content.prepareCanvas(engine);
    engine.setInitialProperties({{u"content"_s, QVariant::fromValue(&content)},
                                 {u"layout"_s, QVariant::fromValue(&content.layout())},
                                 {u"chrome"_s, QVariant::fromValue(&content.chrome())}});
    const QUrl url(u"qrc:/qt/qml/Sarn/Viewer/Main.qml"_s);
    loadTypesWhileTheEventLoopRuns(engine, url);
    engine.load(url);
    // A failed load adds no root object, so an unchanged count means failure, even in an engine
    // that already held windows.
    if (engine.rootObjects().size() == before)
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
}
