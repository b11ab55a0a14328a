// The sidebar panel's QML in an off-screen window, fed by a model the test fills: loading and
// running must log no warning, and the helpers find, click and drag its items. The fixture is
// the window: it writes down every request of the panel.
#pragma once

#include "sidebarrequestlog.h"
#include "sidebarviewcards.h"
#include "support/eventloopwait.h"
#include "support/quickitems.h"

#include <editor/sidebar/sidebarpanelmodel.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace sarn::test {

inline QStringList *&collectedWarnings()
{
    static QStringList *warnings = nullptr;
    return warnings;
}

inline void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && collectedWarnings())
        collectedWarnings()->append(message);
}

class SidebarViewFixture : public testing::Test, public SidebarRequestLog
{
protected:
    void SetUp() override
    {
        collectedWarnings() = &m_warnings;
        m_previousHandler = qInstallMessageHandler(collectWarning);
        SidebarPanelInputs inputs;
        inputs.documentTitle = QStringLiteral("Poster");
        inputs.containerWidth = 1200;
        m_model.setInputs(inputs);
    }

    void TearDown() override
    {
        m_view.reset();
        qInstallMessageHandler(m_previousHandler);
        collectedWarnings() = nullptr;
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
    }

    QQuickItem *show()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(312, 900);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&m_model)}});
        m_view->setSource(
            QUrl(QStringLiteral("qrc:/qt/qml/Sarn/Sidebar/ControlsSidebarPanel.qml")));
        if (m_view->status() != QQuickView::Ready)
            return nullptr;
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            return nullptr;
        // A card's rows get their editors over the frames after it shows.
        if (!waitForRowEditors())
            return nullptr;
        return m_view->rootObject();
    }

    // One item made from QML text that imports the sidebar's module, in an empty window.
    QQuickItem *showItem(const QByteArray &qml)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->resize(312, 400);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_view->engine());
        component.setData(qml, QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            return nullptr;
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(m_view->contentItem());
        item->setParentItem(m_view->contentItem());
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            return nullptr;
        return item;
    }

    // Until every row placed in the open cards has its editors and the window has drawn them
    // where they are laid out.
    bool waitForRowEditors()
    {
        if (!waitUntil(
                [&] {
                    return countItemsNot(m_view->contentItem(), QStringLiteral("item:"),
                                         "isMade") == 0;
                },
                5000))
            return false;
        QSignalSpy frames(m_view.get(), &QQuickWindow::frameSwapped);
        m_view->update();
        return waitUntil([&] { return !frames.isEmpty(); }, 5000);
    }

    // The named item inside the named one (popups included), once it is laid out and shown.
    QQuickItem *find(const QString &outer, const QString &inner)
    {
        QQuickItem *found = nullptr;
        waitUntil(
            [&] {
                QQuickItem *root = m_view->contentItem();
                found = findItem(outer.isEmpty() ? root : findItem(root, outer), inner);
                return found && found->isVisible() && found->width() > 0;
            },
            5000);
        return found;
    }

    QQuickItem *find(const QString &name) { return find(QString(), name); }

    QPoint scenePoint(QQuickItem *item, QPointF local) const
    {
        return item->mapToScene(local).toPoint();
    }

    QPoint centre(QQuickItem *item) const
    {
        return scenePoint(item, QPointF(item->width() / 2, item->height() / 2));
    }

    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_view.get(), button, {}, centre(item));
    }

    // Clicks a menu entry once the open menu has been drawn: a click before that frame is lost.
    void chooseMenuEntry(QQuickItem *entry)
    {
        ASSERT_TRUE(entry);
        QSignalSpy frames(m_view.get(), &QQuickWindow::frameSwapped);
        m_view->update();
        ASSERT_TRUE(waitUntil([&] { return !frames.isEmpty(); }, 5000));
        click(entry);
    }

    // Presses at `from` and moves in small steps through every point, releasing at the last.
    void drag(QPoint from, const QList<QPoint> &through)
    {
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        QPoint at = from;
        for (const QPoint &next : through) {
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(m_view.get(), at + (next - at) * step / 8);
            at = next;
        }
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, at);
    }

    SidebarPanelModel m_model{requests()};
    std::unique_ptr<QQuickView> m_view;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace sarn::test
