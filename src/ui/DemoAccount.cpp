/*
 * Reads the demo account from the kiosk configuration anew on each call, keeping every value as
 * text, the port included.
 */
#include "ui/DemoAccount.h"

#include "core/KioskConfig.h"

DemoAccount DemoAccount::fromConfig() {
    // Designated initialisers must follow the order in which the struct declares its fields, so
    // reorder both together.
    return {.messageServerAddress = KioskConfig::text(KioskSetting::DemoMessageServerAddress),
            .username = KioskConfig::text(KioskSetting::DemoUsername),
            .password = KioskConfig::text(KioskSetting::DemoPassword),
            .applicationName = KioskConfig::text(KioskSetting::DemoApplicationName),
            .ticketType = KioskConfig::text(KioskSetting::DemoTicketType),
            .departmentName = KioskConfig::text(KioskSetting::DemoDepartmentName),
            .terminalName = KioskConfig::text(KioskSetting::DemoTerminalName),
            .messagePort = KioskConfig::text(KioskSetting::DemoMessagePort)};
}
