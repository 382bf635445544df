/*
 * Passes the bar's taps on and keeps no state of its own: canPop() asks the navigator at each
 * read, and depthChanged makes bindings read it again. Home and the language choice are tasks
 * handed to detached() under a stage name.
 */
#include "ui/BottomNavigationBarModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/NewCustomer.h"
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
