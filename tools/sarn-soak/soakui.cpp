#include "soakui.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

namespace sarn::soak {

void collectByPrefix(QQuickItem *under, const QString &prefix, QList<QQuickItem *> &found)
{
    if (!under)
        return;
    const QList<QQuickItem *> children = under->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName().startsWith(prefix))
            found.append(child);
        collectByPrefix(child, prefix, found);
    }
}

QString ancestorName(const QQuickItem *from, const QString &prefix)
{
    for (const QQuickItem *at = from; at; at = at->parentItem())
        if (at->objectName().startsWith(prefix))
            return at->objectName().mid(prefix.size());
    return {};
}

QQuickItem *itemWithText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = itemWithText(child, text))
            return found;
    return nullptr;
}

bool isClickable(const QQuickWindow *window, const QQuickItem *target)
{
    if (!window || !target || !target->isVisible() || !target->isEnabled() || target->width() < 2 ||
        target->height() < 2)
        return false;
    qreal opacity = 1;
    for (const QQuickItem *at = target; at; at = at->parentItem())
        opacity *= at->opacity();
    const QRectF scene = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    return opacity > 0.99 && QRectF(0, 0, window->width(), window->height()).contains(scene);
}

QPoint centreOf(const QQuickItem *target)
{
    return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
}

namespace {

// The topmost item drawing something at the point (in the item's parent's coordinates), in the
// order the scene paints them.
const QQuickItem *paintedAt(const QQuickItem *item, QPointF point)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const QPointF local = item->mapFromItem(item->parentItem(), point);
    const bool inside = QRectF(0, 0, item->width(), item->height()).contains(local);
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (const QQuickItem *found = paintedAt(*child, local))
            return found;
    return inside && item->flags().testFlag(QQuickItem::ItemHasContents) ? item : nullptr;
}

} // namespace

bool isOnTop(const QQuickWindow *window, const QQuickItem *target)
{
    if (!window || !target)
        return false;
    // An item that draws nothing and holds nothing (a mouse area over a header) is the part of
    // its parent a press lands on.
    const QQuickItem *owner = target;
    while (owner->parentItem() && !owner->flags().testFlag(QQuickItem::ItemHasContents) &&
           owner->childItems().isEmpty())
        owner = owner->parentItem();
    const QQuickItem *root = window->contentItem();
    const QQuickItem *top = paintedAt(root, root->mapToItem(root->parentItem(), centreOf(target)));
    return top && (top == owner || owner->isAncestorOf(top));
}

bool settle(const QQuickItem *target)
{
    return sarn::test::waitUntilAtRest(target, 3000);
}

bool waitUntilStill(const QObject *object, const char *property, int timeoutMs)
{
    const QPointer<const QObject> watched(object);
    QElapsedTimer still;
    still.start();
    double last = watched ? watched->property(property).toDouble() : 0;
    return waitUntil(
        [&] {
            if (!watched)
                return true;
            const double now = watched->property(property).toDouble();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 300;
        },
        timeoutMs);
}

bool click(QQuickWindow *window, const QQuickItem *target, Qt::MouseButton button)
{
    if (!window || !target || !settle(target))
        return false;
    const QPoint centre = centreOf(target);
    if (!QRect(0, 0, window->width(), window->height()).contains(centre))
        return false;
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, button, {}, centre);
    return true;
}

void drag(QQuickWindow *window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers, int steps)
{
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers,
                          from + (to - from) * step / steps, 16);
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
}

bool scrollIntoView(QQuickWindow *window, const QQuickItem *area, const QQuickItem *target)
{
    // A list recycles its delegates as it scrolls: the row may go while the wheel turns.
    const QPointer<const QQuickItem> watched(target);
    const QPointer<const QQuickItem> over(area);
    if (!window || !over || !watched)
        return false;
    for (int turn = 0; turn < 40 && watched && !isClickable(window, watched); ++turn) {
        if (!over || !watched->isVisible())
            return false;
        const QPoint at = centreOf(over);
        const QPointF before = watched->mapToScene({0, 0});
        const bool below = before.y() + watched->height() / 2 > window->height() / 2.0;
        QWheelEvent wheel(at, window->mapToGlobal(at), {}, {0, below ? -120 : 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        // The list has reached its end when the content no longer moves.
        if (!waitUntil([&] { return !watched || watched->mapToScene({0, 0}) != before; }, 500))
            break;
    }
    return watched && settle(watched) && watched && isClickable(window, watched);
}

bool activate(QQuickWindow *window)
{
    if (!window)
        return false;
    // The window itself, not only one transient for it (isActive() counts those): window
    // shortcuts go to the focus window alone.
    window->requestActivate();
    return waitUntil([window] { return QGuiApplication::focusWindow() == window; }, 5000);
}

} // namespace sarn::soak
