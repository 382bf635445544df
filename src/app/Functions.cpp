#include "app/Functions.h"

#include "app/GVariables.h"
#include "payment/worldline/WorldLineTimPaymentService.h"

#include <QCoreApplication>

void Functions::exitApp() {
    GVariables::worldLineTimPaymentService().killProcessor();
    if (processEnder)
        processEnder(0);
    else
        QCoreApplication::exit(0);
}
