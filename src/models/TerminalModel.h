#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The message-server connection and the point-of-sale identity of the kiosk. Its JSON form
// is the secure record "terminalModel" (it holds the point-of-sale password).
struct TerminalModel {
    // The nine stored values, named at the call: TerminalModel({.applicationName = ...}).
    struct Values {
        QString applicationName;
        QString departmentName;
        QString masterUser;
        QString messageServer;
        QString password;
        std::optional<qint64> messagePort;
        QString terminalName;
        QString ticketType;
        QString userName;
    };

    TerminalModel() = default;
    explicit TerminalModel(const Values& values);

    QString messageServer;
    QString departmentName;
    QString ticketType;
    QString userName;
    QString applicationName;
    QString password;
    QString masterUser;
    std::optional<qint64> messagePort;
    QString messageServerUrl;  // derived: "http://" + server + ":" + port
    QString terminalName;

    // The stored object: eight required texts and "messagePort" (integer or null).
    static TerminalModel fromJson(const Json& json);
    // Nine keys; the derived base address is not written.
    Json toJson() const;

    bool operator==(const TerminalModel&) const = default;
};
