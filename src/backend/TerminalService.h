#pragma once

#include "backend/SyncBasketStatusModel.h"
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

    // Refreshes the point of sale, runs the card payment and writes the ticket. Until the
    // point-of-sale ticket flow is in place it fails with a clear error.
    virtual QCoro::Task<SyncBasketStatusModel> syncBasket();

    // The reachability probe: none when no connection is stored (nothing is sent), else the
    // value of data.messageServerAdrressControl. Every failure clears the connected-to-terminal
    // flag and reaches the caller.
    virtual QCoro::Task<std::optional<Json>> messageServerAdrressControl();

    std::chrono::milliseconds probeTimeOut{std::chrono::seconds(30)};
    // Writes the settings state's connected-to-terminal flag.
    std::function<void(bool)> setConnectedToTerminal;
};
