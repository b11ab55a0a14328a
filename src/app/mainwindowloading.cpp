#include "mainwindowloading.h"

#include "contentview.h"

#include <app/window/editorchrome.h>
#include <app/window/editorlayout.h>
#include <home/gallery/galleryimageprovider.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

QQuickWindow *sarn::loadMainWindow(QQmlApplicationEngine &engine, ContentView &content)
{
    const qsizetype before = engine.rootObjects().size();
    sarn::installGalleryImageProviders(engine);
    // The engine's page starts loading while the window's QML is made.
    content.prepareCanvas(engine);
    engine.setInitialProperties({{u"content"_s, QVariant::fromValue(&content)},
                                 {u"layout"_s, QVariant::fromValue(&content.layout())},
                                 {u"chrome"_s, QVariant::fromValue(&content.chrome())}});
    engine.load(QUrl(u"qrc:/qt/qml/Sarn/Viewer/Main.qml"_s));
    if (engine.rootObjects().size() == before)
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
}
