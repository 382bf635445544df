#include "ui/BottomNavigationBarModel.h"

#include "app/Detached.h"
#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "app/NewCustomer.h"
#include "ui/DialogService.h"

BottomNavigationBarModel::BottomNavigationBarModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::navigator(), &NavigationService::depthChanged, this, &BottomNavigationBarModel::changed);
}

bool BottomNavigationBarModel::canPop() const { return GVariables::navigator().canPop(); }

void BottomNavigationBarModel::back() { GVariables::navigator().pop(); }

void BottomNavigationBarModel::home() { detached(NewCustomer::prepare(false), QStringLiteral("Prepare For New Customer")); }

void BottomNavigationBarModel::changeLanguage() {
    detached(GVariables::dialogService().showChangeLanguage(), QStringLiteral("Change Language"));
}
