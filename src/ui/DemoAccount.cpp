#include "ui/DemoAccount.h"

#include "core/KioskConfig.h"

DemoAccount DemoAccount::fromConfig() {
    const auto setting = [](const char* key, const char* fallback = "") {
        return KioskConfig::text(QStringLiteral("demo/") + QLatin1String(key), QString::fromLatin1(fallback));
    };
    return {.messageServerAddress = setting("messageServerAddress"),
            .username = setting("username", "pda"),
            .password = setting("password"),
            .applicationName = setting("applicationName", "plomet"),
            .ticketType = setting("ticketType", "Ticket"),
            .departmentName = setting("departmentName", "Restaurant"),
            .terminalName = setting("terminalName", "Server"),
            .messagePort = setting("messagePort", "9000")};
}
