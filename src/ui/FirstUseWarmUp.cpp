#include "ui/FirstUseWarmUp.h"

#include "ui/NextFrame.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace {

// The screen made with its route's properties, laid out at the window's size left of the window
// (drawn like any item, since the renderer does not skip what lies outside the window, but never
// seen) and out of reach of a finger; null, with a warning, where it cannot be made.
QQuickItem* makeBeside(QQuickItem* root, QQmlEngine* engine, const RouteSpec& screen) {
    QQmlComponent component(engine, screen.source, QQmlComponent::PreferSynchronous);
    std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(screen.properties) : nullptr);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        qWarning("First use warm-up: %s is no screen: %s", qPrintable(screen.source.toString()), qPrintable(component.errorString()));
        return nullptr;
    }
    object.release();
    item->setEnabled(false);
    item->setSize(root->size());
    item->setPosition(QPointF(-2 * root->width(), 0));
    item->setParent(root);
    item->setParentItem(root);
    return item;
}

}  // namespace

int FirstUseWarmUp::makes() {
    if (qEnvironmentVariableIsSet("QV4_FORCE_INTERPRETER")) return 1;
    bool set = false;
    const int threshold = qEnvironmentVariableIntValue("QV4_JIT_CALL_THRESHOLD", &set);
    return (set ? std::clamp(threshold, 0, 10) : 3) + 1;
}

QCoro::Task<void> FirstUseWarmUp::draw(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine, QList<RouteSpec> screens) {
    // The screen that asked is drawn first, as the customer sees it: the frame swapped next may
    // have been taken from the scene before it was complete.
    for (int frame = 0; frame < 2 && window; ++frame) {
        window->update();
        co_await nextFrameDrawn(window, frameBound);
    }
    if (!window || !engine) co_return;
    QList<QPointer<QQuickItem>> made;
    QList<RouteSpec> madeFrom;  // a screen that cannot be made is not tried, nor warned of, again
    for (RouteSpec& screen : screens) {
        if (QQuickItem* item = makeBeside(window->contentItem(), engine, screen)) {
            made << item;
            madeFrom << std::move(screen);
        }
    }
    if (made.isEmpty()) co_return;
    // The frame being drawn now may have left the scene before the screens came.
    for (int frame = 0; frame < 2 && window; ++frame) {
        window->update();
        co_await nextFrameDrawn(window, frameBound);
    }
    for (const QPointer<QQuickItem>& item : made) delete item.data();

    // Made again, one at a time between the customer's events, until the JavaScript engine runs
    // their bindings as compiled code: the customer's first open then costs what a later one does.
    for (int make = 1; make < makes(); ++make) {
        for (const RouteSpec& screen : madeFrom) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!window || !engine) co_return;
            delete makeBeside(window->contentItem(), engine, screen);
        }
    }
}
