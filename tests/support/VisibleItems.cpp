/*
 * Follows childItems(), the visual tree, rather than QObject children, so an item's owner does not
 * matter.
 */
#include "VisibleItems.h"

QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findVisible(child, name)) return found;
    return nullptr;
}
