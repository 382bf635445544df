#pragma once

#include "util/JsonRead.h"

#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The kiosk's link to the point of sale's terminal ticket, and the message-server probe.
class TerminalService {
public:
    TerminalService();
    virtual ~TerminalService() = default;

    // The reachability probe: none when no connection is stored (nothing is sent), else the
    // value of data.messageServerAdrressControl. Every failure clears the connected-to-terminal
    // flag and reaches the caller.
    virtual QCoro::Task<std::optional<Json>> messageServerAdrressControl();

    std::chrono::milliseconds probeTimeOut{std::chrono::seconds(30)};
    // Writes the settings state's connected-to-terminal flag.
    std::function<void(bool)> setConnectedToTerminal;
};
