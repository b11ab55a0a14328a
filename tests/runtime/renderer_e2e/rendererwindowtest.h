// What the renderer's end-to-end tests share: the source tree's files, the bundled samples as
// the renderer takes them, and a window with one renderer view that notes each rendered load.
#pragma once

#include <document/sarndocument.h>
#include <runtime/rendererview/rendererview.h>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sarn::test {

inline QString rendererSourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("SARN_SOURCE_ROOT")).filePath(relative);
}

// A document of the source tree as the renderer receives it.
inline QByteArray documentPayload(const QString &relative)
{
    const QString path = rendererSourcePath(relative);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return SarnDocument::fromData(file.readAll(), QUrl::fromLocalFile(path),
                                  SarnDocumentSource::local())
        .rendererPayload();
}

// A bundled sample (its name without ".sarn") as the renderer receives it.
inline QByteArray samplePayload(const QString &name)
{
    return documentPayload(QStringLiteral("resources/samples/") + name + QStringLiteral(".sarn"));
}

// The still tool, which draws once and then asks for no frame, for a case about the page's
// messages rather than a sample's drawing (a sample animates without end, a core a second).
inline QByteArray stillToolPayload()
{
    return documentPayload(QStringLiteral("tests/fixtures/renderer/still-tool.sarn"));
}

// A black 1280 × 800 window showing one renderer view over the runtime of the source tree.
class RendererWindowTest : public testing::Test
{
protected:
    RendererWindowTest()
    {
        m_window.setColor(Qt::black);
        m_window.resize(1280, 800);
        m_qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view = std::make_unique<RendererView>(m_qml, m_window.contentItem());
        if (!m_view->isValid())
            qFatal("the renderer view was not made");
        m_view->setViewerResourceRoot(rendererSourcePath(QStringLiteral("src/runtime")));
        QObject::connect(&m_view->coordinator(), &RendererCoordinator::documentRendered,
                         [this](const QUuid &loadID) { m_rendered.push_back(loadID); });
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            qFatal("the window was never shown");
    }

    ~RendererWindowTest() override { m_view.reset(); }

    bool hasRendered(const QUuid &loadID) const
    {
        return std::find(m_rendered.begin(), m_rendered.end(), loadID) != m_rendered.end();
    }

    QQuickWindow m_window;
    QQmlEngine m_qml;
    std::unique_ptr<RendererView> m_view;
    std::vector<QUuid> m_rendered;
};

} // namespace sarn::test
