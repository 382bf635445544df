/*
 * Goes through the parent item, so a null object or a parent that is no item gives null.
 */
#include "ui/WindowOf.h"

#include <QQuickItem>

QQuickWindow* windowOf(const QObject* declared) {
    const auto* item = declared ? qobject_cast<const QQuickItem*>(declared->parent()) : nullptr;
    return item ? item->window() : nullptr;
}
