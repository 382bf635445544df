#include "ui/BasketButtonModel.h"

#include "app/Detached.h"
#include "app/GVariables.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"

std::function<QCoro::Task<void>()> BasketButtonModel::basketSheet;

BasketButtonModel::BasketButtonModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, &BasketButtonModel::changed);
}

int BasketButtonModel::count() const { return GVariables::basketProvider().count(); }

void BasketButtonModel::open() { detached(openSheet(), QStringLiteral("Basket Sheet")); }

QCoro::Task<void> BasketButtonModel::openSheet() {
    if (!basketSheet) co_return;
    std::function<QCoro::Task<void>()> sheet = basketSheet;
    GVariables::settingProvider().setInBasket(true);
    co_await sheet();
    GVariables::settingProvider().setInBasket(false);
}
