/*
 * Makes six view-model classes creatable from QML as types of module Kiosk, version 1.0. The
 * registration has to run before QML that imports the module and names one of these types is
 * loaded.
 */
#include "ui/MainScreenTypes.h"

#include "ui/BasketButtonModel.h"
#include "ui/BottomNavigationBarModel.h"
#include "ui/MainScreenModel.h"
#include "ui/MenuLayoutModel.h"
#include "ui/SettingsButtonModel.h"
#include "ui/TerminalOfflineTagModel.h"

#include <QQmlEngine>

void registerMainScreenTypes() {
    qmlRegisterType<MainScreenModel>("Kiosk", 1, 0, "MainScreenModel");
    qmlRegisterType<MenuLayoutModel>("Kiosk", 1, 0, "MenuLayoutModel");
    qmlRegisterType<BasketButtonModel>("Kiosk", 1, 0, "BasketButtonModel");
    qmlRegisterType<BottomNavigationBarModel>("Kiosk", 1, 0, "BottomNavigationBarModel");
    qmlRegisterType<SettingsButtonModel>("Kiosk", 1, 0, "SettingsButtonModel");
    qmlRegisterType<TerminalOfflineTagModel>("Kiosk", 1, 0, "TerminalOfflineTagModel");
}
