// A window the process shows at most once: made from its QML on first use, then shown and raised
// again each time it is asked for. Closing it hides it; its state lives on.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

class SarnSingleWindow
{
public:
    // qmlURL: the window's QML; properties: its required properties.
    SarnSingleWindow(QString qmlURL, QVariantMap properties);

    // Made with the engine of the first caller. False when the QML could not be made.
    bool present(QQmlEngine &engine);
    QQuickWindow *window() const { return m_window; }

private:
    QString m_qmlURL;
    QVariantMap m_properties;
    QPointer<QQuickWindow> m_window;
};
