/*
 * Ends the program with code 0, through processEnder when one is set, after killing the card
 * payment processor.
 */
#include "core/Functions.h"

#include "core/GVariables.h"
#include "payment/worldline/WorldLineTimPaymentService.h"

#include <QCoreApplication>

void Functions::exitApp() {
    GVariables::worldLineTimPaymentService().killProcessor();
    if (processEnder)
        processEnder(0);
    else
        QCoreApplication::exit(0);
}
