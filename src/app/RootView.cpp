/*
 * Connects application-wide events to the kiosk's services: start, lifecycle changes, window size,
 * presses and close requests. Work that takes time runs as detached tasks, so no handler waits for
 * it, and each task carries a label. The base view ignores a close request, while WindowsMain asks
 * first and ends the application from the confirmation's callback.
 */
#include "app/RootView.h"

#include "core/GVariables.h"
#include "app/IdleCountdown.h"
#include "core/NavigationService.h"
#include "backend/OnlineNotifyService.h"
#include "backend/SignalService.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"
#include "ui/DialogService.h"
#include "core/Detached.h"

#include <QCoreApplication>
#include <QTimer>

RootView::RootView(QObject* parent) : QObject(parent), m_idle(new IdleCountdown(this)) {}

RootView::~RootView() = default;

void RootView::start() {
    detached(GVariables::onlineNotifyService().onlineNotifyTimer(true), QStringLiteral("Online Notify Request"));
}

void RootView::onLifecycleChanged(Qt::ApplicationState state) {
    GVariables::signalStatusProvider().changeApplife(state);
    // The timer has this view as context, so a pending reconnect is dropped if the view is
    // destroyed. Each change starts its own timer; two changes within the delay give two
    // reconnects.
    QTimer::singleShot(reconnectDelayMs, this, &RootView::reconnect);
}

void RootView::reconnect() {
    detached(GVariables::signalService().connect(), QStringLiteral("SignalR"));
}

void RootView::reportOrientation(double width, double height) {
    // Equal sides count as portrait: 1000 by 1000 is not wider than high.
    GVariables::settingProvider().setOrientation(width > height ? SettingProvider::Orientation::Landscape
                                                                : SettingProvider::Orientation::Portrait);
}

void RootView::onPress() {
    m_idle->restart();
    Q_EMIT pressed();
}

void RootView::onCloseRequested() {}

void WindowsMain::onCloseRequested() {
    // The callback reads windowEnder through this view, so the view must still exist when it runs.
    // The processor is stopped first, before anything that ends the window or the event loop.
    auto confirm = GVariables::dialogService().showConfirmationDialog(
        GVariables::languageProvider().currentLanguage().areYouSureCloseWindow, [this] {
            GVariables::worldLineTimPaymentService().killProcessor();
            GVariables::navigator().pop();
            if (windowEnder)
                windowEnder();
            else
                QCoreApplication::quit();
        });
    detached(std::move(confirm), QStringLiteral("Close Window"));
}
