// The application's main window as the benchmarks drive it: loaded from its QML, sized as a
// typical desktop window and shown, or the run stops.
#pragma once

#include "barepage.h"
#include "eventloop.h"

#include <app/contentview.h>
#include <app/mainwindowloading.h>
#include <app/window/windowdialogs.h>
#include <document/renderresolution.h>
#include <editor/session/currentsession.h>
#include <runtime/engine/webengineenvironment.h>
#include <runtime/rendererview/rendererview.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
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

// The item the window's renderer keeps its pages in (the shown one and a spare), side by side.
inline QQuickItem *rendererContainer(const ContentView &content)
{
    QQuickItem *page = content.rendererView() ? content.rendererView()->item() : nullptr;
    if (!page || !page->parentItem())
        qFatal("the window's renderer has no page");
    return page->parentItem();
}

// Where the window draws the open document's tool, for a floor laid out the same way.
inline CanvasPlacement canvasPlacementOf(const ContentView &content)
{
    QQuickItem *canvas = rendererContainer(content);
    const QRectF shown = canvas->mapRectToScene(QRectF(QPointF(), canvas->size()));
    const SarnRenderSettings settings(content.state().session().canvas().renderResolution);
    return {shown.topLeft(), canvas->size(), settings.devicePixelRatioOverride.value_or(1.0),
            canvas->width() > 0 ? shown.width() / canvas->width() : 1.0};
}

// Opens the file in the window and waits until its page has rendered it, or the run stops. The
// edits of a document shown before are dropped when the save question comes.
inline void openAndWaitUntilRendered(ContentView &content, const QString &path)
{
    using namespace Qt::Literals::StringLiterals;
    const QUrl url = QUrl::fromLocalFile(path);
    content.openSarnFile(url);
    const bool shown = waitFor(
        [&] {
            if (const auto &alert = content.dialogs()->pendingAlert()) {
                const int dontSave = int(alert->buttons.indexOf(u"Don't Save"_s));
                if (dontSave >= 0)
                    content.dialogs()->finishAlert(alert->id, dontSave, {});
            }
            const auto &document = content.state().session().document();
            return document && document->url == url && content.isDocumentRendered();
        },
        120000);
    if (!shown)
        qFatal("the document was not rendered: %s", qPrintable(path));
}

} // namespace sarn::bench

namespace sarn::bench {

// The application as the window benchmarks run it: the web engine prepared before the
// application exists, and settings of its own, so the user's recent files and window state stay as
// they are.
class WindowBenchApplication
{
public:
    WindowBenchApplication(int &argc, char **argv, const QString &name)
        : m_settingsReady(useSettingsIn(m_settings))
        , m_app(argc, argv)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("KelmBench"));
        QCoreApplication::setApplicationName(name);
    }

    QGuiApplication &app() { return m_app; }

private:
    static bool useSettingsIn(const QTemporaryDir &folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        sarn::prepareWebEngine();
        return true;
    }

    const QTemporaryDir m_settings;
    const bool m_settingsReady;
    QGuiApplication m_app;
};

} // namespace sarn::bench
