// Finding items of a Qt Quick scene by object name. Delegates of views and popup contents are
// items without a QObject parent, so findChild misses them: these walk the item tree instead.
#pragma once

#include "support/eventloopwait.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

namespace sarn::test {

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The item of that name in the window's scene, whether the window's objects or the item tree
// hold it. An item a Loader lets go of leaves the scene at once but is deleted later: until then
// it is still the window's child object, and findChild alone finds it first.
inline QQuickItem *windowItem(const QQuickWindow *window, const QString &name)
{
    if (!window)
        return nullptr;
    const QList<QQuickItem *> children = window->findChildren<QQuickItem *>(name);
    for (QQuickItem *child : children)
        if (child->window() == window)
            return child;
    return findItem(window->contentItem(), name);
}

// How many items of the tree have an object name that starts with the prefix.
inline int countItems(QQuickItem *root, const QString &prefix)
{
    if (!root)
        return 0;
    int count = root->objectName().startsWith(prefix) ? 1 : 0;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        count += countItems(child, prefix);
    return count;
}

// How many items of the tree whose object name starts with the prefix do not hold the flag (a
// boolean property) true: rows placed whose editors are not made yet, say.
inline int countItemsNot(QQuickItem *root, const QString &prefix, const char *flag)
{
    if (!root)
        return 0;
    int count = root->objectName().startsWith(prefix) && !root->property(flag).toBool() ? 1 : 0;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        count += countItemsNot(child, prefix, flag);
    return count;
}

// Every item of that name under an item (not the item itself), in tree order.
inline void collectItems(QQuickItem *under, const QString &name, QList<QQuickItem *> &found)
{
    const QList<QQuickItem *> children = under->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            found.append(child);
        collectItems(child, name, found);
    }
}

// Waits until an item has come to rest: where the window draws it and how opaque it is drawn
// (its own opacity and its ancestors') alike over three looks 40 ms apart, so an opening card's
// or popup's transition or a sliding row's move has ended; or until the time is up. Answers
// whether it came to rest (false too when the item goes away meanwhile).
inline bool waitUntilAtRest(const QQuickItem *item, int timeoutMs)
{
    const QPointer<const QQuickItem> watched(item);
    const auto look = [&watched] {
        qreal opacity = 1;
        for (const QQuickItem *at = watched; at; at = at->parentItem())
            opacity *= at->opacity();
        return std::pair(watched->mapRectToScene(QRectF(0, 0, watched->width(), watched->height())),
                         opacity);
    };
    if (!watched)
        return false;
    auto last = look();
    int alike = 0;
    QElapsedTimer waited;
    waited.start();
    while (alike < 2 && waited.elapsed() < timeoutMs) {
        runEventLoop(40); // fixed: the time between two looks
        if (!watched)
            return false;
        const auto now = look();
        alike = now == last && watched->isVisible() ? alike + 1 : 0;
        last = now;
    }
    return alike >= 2;
}

// The item `find` answers once it has come to rest as waitUntilAtRest tells it, found again at
// each look: a view may make a delegate anew while its card opens or its rows move. None when no
// item came to rest in time.
inline QQuickItem *waitForItemAtRest(const std::function<QQuickItem *()> &find, int timeoutMs)
{
    QPointer<QQuickItem> last;
    std::pair<QRectF, qreal> lastLook;
    int alike = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        QQuickItem *now = find();
        if (now) {
            qreal opacity = 1;
            for (const QQuickItem *at = now; at; at = at->parentItem())
                opacity *= at->opacity();
            const auto look =
                std::pair(now->mapRectToScene(QRectF(0, 0, now->width(), now->height())), opacity);
            alike = now == last && look == lastLook && now->isVisible() ? alike + 1 : 0;
            last = now;
            lastLook = look;
            if (alike >= 2)
                return now;
        } else {
            alike = 0;
            last = nullptr;
        }
        runEventLoop(40); // fixed: the time between two looks
    }
    return nullptr;
}

} // namespace sarn::test
