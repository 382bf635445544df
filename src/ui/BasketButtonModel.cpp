#include "ui/BasketButtonModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "ui/DialogService.h"

BasketButtonModel::BasketButtonModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, &BasketButtonModel::changed);
}

int BasketButtonModel::count() const { return GVariables::basketProvider().count(); }

// The sheet tells the settings state that the basket is in use while it is open.
void BasketButtonModel::open() { detached(GVariables::dialogService().showBasket(), QStringLiteral("Basket Sheet")); }
