#include "ui/FirstUseWarmUp.h"

#include "ui/NextFrame.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

QCoro::Task<void> FirstUseWarmUp::draw(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine, QList<RouteSpec> screens) {
    // The screen that asked is drawn first, as the customer sees it: the frame swapped next may
    // have been taken from the scene before it was complete.
    for (int frame = 0; frame < 2 && window; ++frame) {
        window->update();
        co_await nextFrameDrawn(window, frameBound);
    }
    if (!window || !engine) co_return;
    QQuickItem* root = window->contentItem();
    QList<QPointer<QQuickItem>> made;
    for (const RouteSpec& screen : screens) {
        QQmlComponent component(engine, screen.source, QQmlComponent::PreferSynchronous);
        std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(screen.properties) : nullptr);
        auto* item = qobject_cast<QQuickItem*>(object.get());
        if (!item) {
            qWarning("First use warm-up: %s is no screen: %s", qPrintable(screen.source.toString()), qPrintable(component.errorString()));
            continue;
        }
        object.release();
        item->setEnabled(false);
        // Left of the window: drawn like any item (the renderer does not skip what lies outside
        // the window), never seen.
        item->setSize(root->size());
        item->setPosition(QPointF(-2 * root->width(), 0));
        item->setParent(root);
        item->setParentItem(root);
        made << item;
    }
    if (made.isEmpty()) co_return;
    // The frame being drawn now may have left the scene before the screens came.
    for (int frame = 0; frame < 2 && window; ++frame) {
        window->update();
        co_await nextFrameDrawn(window, frameBound);
    }
    for (const QPointer<QQuickItem>& item : made) delete item.data();
}
