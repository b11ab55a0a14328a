/*
 * Creates a QML window on first demand and shows and raises that same one on later calls.
 * present() works out a position only while the window is hidden, so a visible one keeps its
 * place. The window is a child of the engine that made it, and the guarded pointer lets a later
 * call make a new one after that engine is gone.
 */
#include "singlewindow.h"

#include <app/shell/layoutmetrics.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSingleWindow, "kelm.sarn.viewer.window")

SarnSingleWindow::SarnSingleWindow(QString qmlURL, QVariantMap properties)
    : m_qmlURL(std::move(qmlURL))
    , m_properties(std::move(properties))
{}

QPoint sarn::singleWindowPosition(const QRect &anchor, const QSize &size, const QRect &available)
{
    const QRect over = anchor.isValid() ? anchor : available;
    // Below the asking window's top bar (its menus among it), with a margin as wide again.
    const int below = int(SarnViewerLayoutMetrics::topBarClearance) + 40;
    // A 600 high window over a 1200 high one starts a third of the spare 600 down, at 200, unless
    // `below` is larger.
    const int top = over.top() + std::max(below, (over.height() - size.height()) / 3);
    QPoint position(over.left() + (over.width() - size.width()) / 2, top);
    if (available.isValid()) {
        // QRect's right() is left + width - 1, hence the + 1. The inner max keeps clamp's upper
        // bound from falling under its lower one: a window wider than the screen sits at the left
        // edge.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() + 1 - size.width())));
        position.setY(
            std::clamp(position.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    return position;
}

bool SarnSingleWindow::present(QQmlEngine &engine)
{
    if (!m_window) {
        QQmlComponent component(&engine, QUrl(m_qmlURL));
        // Qt 6.4 fails hard when asked to make a component that did not load.
        QObject *made =
            component.isReady() ? component.createWithInitialProperties(m_properties) : nullptr;
        m_window = qobject_cast<QQuickWindow *>(made);
        if (!m_window) {
            qCWarning(lcSingleWindow)
                << "The window" << m_qmlURL << "could not be made:" << component.errorString();
            // The QML may have made an object that is no window; nothing owns it yet.
            delete made;
            return false;
        }
        // Lives as long as the engine that made it.
        QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
        // QWindow has a setParent() of its own for nesting windows, so QObject's is named to set
        // the owner.
        m_window->QObject::setParent(&engine);
    }
    if (!m_window->isVisible()) {
        QWindow *asking = QGuiApplication::focusWindow();
        if (asking == m_window)
            asking = nullptr;
        QScreen *screen = asking ? asking->screen() : QGuiApplication::primaryScreen();
        if (screen)
            m_window->setScreen(screen);
        m_window->setPosition(
            sarn::singleWindowPosition(asking ? asking->geometry() : QRect(), m_window->size(),
                                       screen ? screen->availableGeometry() : QRect()));
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}
