// What the main window's GUI tests share: the window itself, the sample files and the parts of a
// window shot.
#pragma once

#include "support/eventloopwait.h"

#include <app/contentview.h>

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace sarn::test {

inline QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("SARN_SOURCE_ROOT")).filePath(relative);
}

// The part of the window shot an item covers.
inline QImage regionOf(const QImage &shot, const QQuickItem *item)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = shot.devicePixelRatio();
    return shot.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
}

// The application's main window, loaded from its QML, sized and shown.
class MainWindowTest : public testing::Test
{
protected:
    MainWindowTest()
    {
        using namespace Qt::Literals::StringLiterals;
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_engine.load(QUrl(u"qrc:/qt/qml/Sarn/Viewer/Main.qml"_s));
        if (m_engine.rootObjects().isEmpty())
            qFatal("the main window did not load");
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        m_content = m_window ? m_window->findChild<ContentView *>() : nullptr;
        if (!m_window || !m_content)
            qFatal("no main window or content view");
        m_window->resize(1280, 820);
        if (!QTest::qWaitForWindowExposed(m_window))
            qFatal("the main window was never shown");
    }

    // Opens a bundled sample and waits until the canvas shows it.
    void openSample(const QString &name)
    {
        using namespace Qt::Literals::StringLiterals;
        m_content->openSarnFile(
            QUrl::fromLocalFile(sourcePath(u"resources/samples/"_s + name + u".sarn"_s)));
        ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000))
            << "the sample was not rendered";
    }

    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    ContentView *m_content = nullptr;
};

} // namespace sarn::test
