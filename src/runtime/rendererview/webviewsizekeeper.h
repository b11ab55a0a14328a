// Keeps the page laid out at exactly the web view's size when the view sits under a scale.
//
// The web engine places its item on screen by mapping the scene's origin into the item and back
// out, then rounds that rectangle outwards to whole pixels. Under the canvas's scale the round
// trip is often a hair off, and the page is laid out a pixel wider or taller than asked (800 ×
// 601 for 800 × 600); the engine measures again only when its own item moves or resizes or the
// window moves. Before each of those the keeper shifts the engine's item by a small fraction of
// a pixel, to a place where the round trip is exact.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class WebViewSizeKeeper : public QObject
{
    Q_OBJECT

public:
    // view: the web view, whose child items are the engine's.
    explicit WebViewSizeKeeper(QQuickItem *view, QObject *parent = nullptr);
    ~WebViewSizeKeeper() override;

    // Sizes the view, with the engine's item placed first so the page gets exactly this size.
    void resize(const QSizeF &size);
    // Places the engine's item again for where the view is now on screen.
    void keepExact();

    // Whether the engine's round trip lands the item's origin on the window's own origin.
    static bool isExact(const QQuickItem &item);

private:
    void windowChanged(QQuickWindow *window);

    QPointer<QQuickItem> m_view;
    // An empty child at the candidate places: the engine's item sits in the same parent, so the
    // same arithmetic gives the same result for it.
    QPointer<QQuickItem> m_probe;
    QMetaObject::Connection m_windowX;
    QMetaObject::Connection m_windowY;
};
