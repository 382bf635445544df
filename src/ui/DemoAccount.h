#pragma once

#include <QString>

// The demo account that the settings screen's Demo Menu button fills into the form. Its
// values are settings (group "demo" of kiosk.ini, or KIOSK_DEMO_<KEY>); the message-server
// address and the password have no default and stay empty until configured.
struct DemoAccount {
    QString messageServerAddress;
    QString username;
    QString password;
    QString applicationName;
    QString ticketType;
    QString departmentName;
    QString terminalName;
    QString messagePort;

    static DemoAccount fromConfig();
};
