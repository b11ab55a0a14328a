// A window the process shows at most once: made from its QML on first use, then shown and raised
// again each time it is asked for. Closing it hides it; its state lives on.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

namespace sarn {

// Where a window of `size` opens over the window that asked for it (`anchor`, none when no
// window asked): centred across it, its top far enough down to leave that window's top bar and
// menus in view, and kept inside the screen's `available` area.
QPoint singleWindowPosition(const QRect &anchor, const QSize &size, const QRect &available);

} // namespace sarn

class SarnSingleWindow
{
public:
    // qmlURL: the window's QML; properties: its required properties.
    SarnSingleWindow(QString qmlURL, QVariantMap properties);

    // Made with the engine of the first caller. False when the QML could not be made. A window
    // that is not shown opens over the window the user is in (singleWindowPosition).
    bool present(QQmlEngine &engine);
    QQuickWindow *window() const { return m_window; }

private:
    QString m_qmlURL;
    QVariantMap m_properties;
    QPointer<QQuickWindow> m_window;
};
