// The watch that closes the top bar's overlay popovers, fed events as the application delivers
// them to a window that shows one popup.
#include "support/windowinput.h"

#include <app/overlays/overlaydismissmonitor.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The monitor watches the window while `delivered` counts what reaches it, so a test can check
// both halves of the contract: a dismissal is requested, and the same event still gets through.
class OverlayDismissMonitorTest : public testing::Test
{
protected:
    OverlayDismissMonitorTest()
    {
        window.resize(800, 600);
        QQmlComponent component(&engine);
        // The popup covers x 100 to 300 and y 100 to 250, so (150, 150) is on it and (20, 20) is
        // beside it. NoAutoClose keeps Qt Quick from closing it on a press outside, which would
        // leave later events in a test with no popup to hit.
        component.setData("import QtQuick\nimport QtQuick.Controls\n"
                          "Item { anchors.fill: parent\n"
                          "  Popup { objectName: 'popover'; x: 100; y: 100; width: 200;"
                          " height: 150; closePolicy: Popup.NoAutoClose } }",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // A popup needs a window to open in, so the item has to be placed in the window's scene
        // before `open` is invoked. This sets only the visual parent; `root` keeps ownership.
        root->setParentItem(window.contentItem());
        QObject *popup = root->findChild<QObject *>(u"popover"_s);
        QMetaObject::invokeMethod(popup, "open");
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        monitor.setWindow(&window);
        monitor.setActive(true);
        window.installEventFilter(&delivered);
    }

    void mouse(QEvent::Type type, QPointF position, Qt::MouseButtons buttons,
               QWindow *target = nullptr)
    {
        sarn::test::sendMouse(target ? *target : window, type, position, buttons);
    }
    void wheel(QPointF position) { sarn::test::sendWheel(window, position); }
    void key(int code) { sarn::test::sendKey(window, code); }

    QQmlEngine engine;
    QQuickWindow window;
    QWindow otherWindow;
    // Declared after the engine and the window, so the item is destroyed before either of them.
    std::unique_ptr<QQuickItem> root;
    NativeOverlayTransientDismissMonitor monitor;
    sarn::test::DeliveredInput delivered;
    // Connects to `monitor` during construction, so it has to stay declared after it.
    QSignalSpy dismissals{&monitor, &NativeOverlayTransientDismissMonitor::dismissRequested};
};

TEST_F(OverlayDismissMonitorTest, inputBesideThePopupDismissesAndStillLands)
{
    const QPointF onPopup(150, 150);
    const QPointF beside(20, 20);
    // These guard the premises: if the popup were not open where expected, the counts below would
    // mean nothing.
    ASSERT_TRUE(NativeOverlayTransientDismissMonitor::isOnPopup(window, onPopup));
    ASSERT_FALSE(NativeOverlayTransientDismissMonitor::isOnPopup(window, beside));

    // The press on the popup makes the whole drag the popup's, so the next move dismisses nothing
    // although it is beside the popup with the button held.
    mouse(QEvent::MouseButtonPress, onPopup, Qt::LeftButton);
    mouse(QEvent::MouseMove, beside, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, beside, Qt::NoButton);
    wheel(onPopup);
    mouse(QEvent::MouseMove, beside, Qt::NoButton);
    key(Qt::Key_A);
    EXPECT_EQ(dismissals.count(), 0) << "the popup's own input, moves, releases and keys";

    // Taken here because the events above were counted as well; only the press, move, wheel and
    // Escape that follow should add to it.
    const int before = delivered.count;
    mouse(QEvent::MouseButtonPress, beside, Qt::LeftButton);
    EXPECT_EQ(dismissals.count(), 1);
    // A dismissal does not end the watch: this move belongs to the drag begun beside the popup and
    // asks once more.
    mouse(QEvent::MouseMove, QPointF(30, 30), Qt::LeftButton);
    EXPECT_EQ(dismissals.count(), 2);
    wheel(beside);
    EXPECT_EQ(dismissals.count(), 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(dismissals.count(), 4);
    EXPECT_EQ(delivered.count, before + 4) << "each of them still reached the window";

    mouse(QEvent::MouseButtonPress, beside, Qt::LeftButton, &otherWindow);
    EXPECT_EQ(dismissals.count(), 4) << "another window's input is not this window's";
    // Called directly, so the test does not depend on the real application losing its focus.
    monitor.handleApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(dismissals.count(), 5) << "working in another application";
}

TEST_F(OverlayDismissMonitorTest, anInactiveWatchDismissesNothing)
{
    // Undoes the activation made by the fixture. The press, the Escape and the application change
    // below each dismiss when the watch is active.
    monitor.setActive(false);
    EXPECT_FALSE(monitor.isWatching());
    mouse(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
    key(Qt::Key_Escape);
    monitor.handleApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(dismissals.count(), 0);
}

} // namespace
