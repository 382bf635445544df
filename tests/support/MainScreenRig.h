#pragma once

#include "DrawnFrame.h"
#include "MenuCacheFixture.h"
#include "SettledScreen.h"
#include "TestWorld.h"
#include "VisibleItems.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "ui/MenuLayoutModel.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// The real root window offscreen with the main screen as its only page, driven by the
// objectNames of its items. The registry is fresh, the log recorded, the local cache a scratch
// one (filled by the case before open()).
struct MainScreenRig {
    TestWorld world;
    RecordingLogService* log = &world.withLog().log();
    MenuCacheFixture cache{world};
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    MainScreenRig() {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
        if (!engine->rootObjects().isEmpty()) window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    }
    ~MainScreenRig() { engine.reset(); }

    // Shows the window at this size, reports its orientation as the root view does, and opens
    // the main screen; true once the menu has answered.
    bool open(int width, int height) {
        if (!window) return false;
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) return false;
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        GVariables::navigator().openAndRemoveOthers(KioskScreens::mainScreen());
        return QTest::qWaitFor([this] { return menu() && !menu()->loading(); }, TestWait::boundMs);
    }

    static QQuickItem* findVisible(QQuickItem* root, const QString& name) { return ::findVisible(root, name); }
    QQuickItem* item(const QString& name) const { return findVisible(window->contentItem(), name); }
    QString text(const QString& parentName, const char* childName) const {
        QQuickItem* found = findVisible(item(parentName), QLatin1String(childName));
        return found ? found->property("text").toString() : QString();
    }
    // Whether the card shows the placeholder in place of a saved picture.
    bool showsPlaceholder(const QString& card) const {
        QQuickItem* picture = findVisible(item(card), QStringLiteral("cardPicture"));
        return picture && picture->property("showsPlaceholder").toBool();
    }
    // The model of the menu area on screen (the other layout's is gone).
    MenuLayoutModel* menu() const { return menuUnder(window->contentItem()); }
    static MenuLayoutModel* menuUnder(QQuickItem* root) {
        if (!root) return nullptr;
        for (auto* model : root->findChildren<MenuLayoutModel*>(Qt::FindDirectChildrenOnly))
            if (model->provider()) return model;
        for (QQuickItem* child : root->childItems())
            if (MenuLayoutModel* found = menuUnder(child)) return found;
        return nullptr;
    }
    // A finger's tap in the middle of the item, once the last change has been drawn.
    bool tap(const QString& name) {
        QQuickItem* target = item(name);
        if (!target) return false;
        if (!waitForDrawnFrame(window) || !waitForSettledScreen()) return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    QString topRoute() const {
        RouteHandle* top = GVariables::navigator().top();
        return top ? top->source().fileName() : QString();
    }
};
