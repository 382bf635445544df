/*
 * An event carrying an error goes out as a console warning, the rest as debug output.
 */
#include "app/LogService.h"

#include <QDebug>

QCoro::Task<void> ConsoleOnlyLogServiceStandIn::sendLog(LogModel event) {
    if (event.error)
        qWarning().noquote() << event.stage << event.description << *event.error;
    else
        qDebug().noquote() << event.stage << event.description;
    co_return;
}
