// Input to the window as the mouse and keyboard make it, and the items it goes to, found by
// object name in the window's item tree (popups and delegates included).
#pragma once

#include "support/eventloopwait.h"
#include "support/quickitems.h"

#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace sarn::soak {

using sarn::test::waitUntil;

inline QQuickItem *item(QQuickWindow *window, const QString &name)
{
    return window ? sarn::test::findItem(window->contentItem(), name) : nullptr;
}

// Every item whose object name starts with the prefix, in tree order.
void collectByPrefix(QQuickItem *under, const QString &prefix, QList<QQuickItem *> &found);

// The name after the prefix of the nearest item, this one or above it, named with the prefix
// ("card:" of a card, "control:" of a row); empty when there is none.
QString ancestorName(const QQuickItem *from, const QString &prefix);

// The first visible item under the root whose text is `text` (a button of an alert, say).
QQuickItem *itemWithText(QQuickItem *root, const QString &text);

// Shown whole inside the window and drawn opaque: a person could click it.
bool isClickable(const QQuickWindow *window, const QQuickItem *target);

QPoint centreOf(const QQuickItem *target);

// Whether what is drawn topmost at the item's middle is the item or a part of it, not a panel or
// popup over it, nor outside the list that clips it: a press there reaches it.
bool isOnTop(const QQuickWindow *window, const QQuickItem *target);

// Waits until the item has kept its place and opacity for a moment (a popup or card opening).
bool settle(const QQuickItem *target);

// Waits until the object's numeric property has kept its value for a moment (content gliding
// to where the wheel sent it).
bool waitUntilStill(const QObject *object, const char *property, int timeoutMs = 10000);

// A move to the middle of the item and a click there, once it came to rest.
bool click(QQuickWindow *window, const QQuickItem *target, Qt::MouseButton button = Qt::LeftButton);

// A press, moves a frame apart and a release, with the modifiers held throughout.
void drag(QQuickWindow *window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {},
          int steps = 12);

// Turns the mouse wheel over the area until the target is shown whole in the window, each turn
// waiting for the content to move; answers whether it is.
bool scrollIntoView(QQuickWindow *window, const QQuickItem *area, const QQuickItem *target);

// Makes the window the active one, as a click on it would, and waits until it is.
bool activate(QQuickWindow *window);

} // namespace sarn::soak
