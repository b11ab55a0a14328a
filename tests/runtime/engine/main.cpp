// The renderer web view's tests run in one application with the web engine started once.
#include <runtime/engine/webengineenvironment.h>

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sarn_RendererPlugin)

int main(int argc, char *argv[])
{
    // Fake capture devices, so that a page the camera is granted to gets a stream and one it is
    // refused to gets an error, on a machine with no camera.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.append(" --use-fake-device-for-media-stream"));
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
