/*
 * Builds a stored login whose host and port come from the given test server, so code that uses it
 * talks to that server; only the master user varies between tests.
 */
#pragma once

#include "LoopbackHttpServer.h"
#include "models/TerminalModel.h"

// The kiosk's login at a loopback message server, as the tests store it.
inline TerminalModel testLogin(const LoopbackHttpServer& server, const QString& masterUser = QStringLiteral("7")) {
    // C++20 wants designated initializers in the order the fields are declared.
    return TerminalModel({.applicationName = QStringLiteral("KioskApp"),
                          .departmentName = QStringLiteral("Restaurant"),
                          .masterUser = masterUser,
                          .messageServer = server.host(),
                          .password = QStringLiteral("secret"),
                          .messagePort = server.port(),
                          .terminalName = QStringLiteral("Kiosk 1"),
                          .ticketType = QStringLiteral("Ticket"),
                          .userName = QStringLiteral("kiosk")});
}
