#include "singlewindow.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcSingleWindow, "kelm.sarn.viewer.window")

SarnSingleWindow::SarnSingleWindow(QString qmlURL, QVariantMap properties)
    : m_qmlURL(std::move(qmlURL))
    , m_properties(std::move(properties))
{}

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
            delete made;
            return false;
        }
        // Lives as long as the engine that made it.
        QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
        m_window->QObject::setParent(&engine);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}
