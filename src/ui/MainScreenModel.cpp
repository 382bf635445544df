#include "ui/MainScreenModel.h"

#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/MenuTheme.h"

MainScreenModel::MainScreenModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &MainScreenModel::changed);
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, &MainScreenModel::changed);
}

QColor MainScreenModel::backgroundColor() const { return MenuTheme::current().backgroundColor; }

bool MainScreenModel::showsBasketButton() const { return GVariables::basketProvider().count() > 0; }
