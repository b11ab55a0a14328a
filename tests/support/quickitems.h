// Finding items of a Qt Quick scene by object name. Delegates of views and popup contents are
// items without a QObject parent, so findChild misses them: these walk the item tree instead.
#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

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

} // namespace sarn::test
