/*
 * Remembers when the secondary button or a menu key was last pressed, by filtering the events of
 * the window that holds the canvas. watch() sets the canvas and follows it between windows,
 * eventFilter() stamps the time and takeRecentSecondaryPress() spends it. The filter only
 * observes: it returns false, so events travel on.
 */
#include "canvaspresswatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

CanvasPressWatch::CanvasPressWatch(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

void CanvasPressWatch::watch(QQuickItem *canvas)
{
    // Otherwise the former canvas changing windows would still move the filter.
    if (m_canvas)
        disconnect(m_canvas, nullptr, this, nullptr);
    m_canvas = canvas;
    watchWindow(canvas ? canvas->window() : nullptr);
    // The canvas may join its window only later, or move to another.
    if (canvas)
        connect(canvas, &QQuickItem::windowChanged, this, &CanvasPressWatch::watchWindow);
}

void CanvasPressWatch::watchWindow(QQuickWindow *window)
{
    m_window.attach(window);
    // A press seen in the previous window must not count in the new one.
    m_pressedAt.reset();
}

bool CanvasPressWatch::takeRecentSecondaryPress()
{
    // The limit is inclusive: 2000 ms after the press still counts, 2001 ms does not.
    const bool recent = m_pressedAt && m_clock.now() - *m_pressedAt <= freshness;
    // Cleared even when too old, so a press answers one call at most.
    m_pressedAt.reset();
    return recent;
}

bool CanvasPressWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.watched() || !m_canvas)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // contains() expects the item's own coordinates, while the event carries scene
        // coordinates.
        const QPointF inCanvas = m_canvas->mapFromScene(press->scenePosition());
        if (press->button() == Qt::RightButton && m_canvas->isVisible() &&
            m_canvas->contains(inCanvas))
            m_pressedAt = m_clock.now();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be exactly Shift: Ctrl+Shift+F10 is not taken as a menu key.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier))
            m_pressedAt = m_clock.now();
    }
    return false;
}
