#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct PaymentTypes;

// Where the terminal of a CCV payment type listens: its custom data "TerminalIP" and
// "TerminalPORT" (text holding a whole number, 4100 when absent).
struct CcvTerminalAddress {
    static constexpr quint16 defaultPort = 4100;

    QString host;
    quint16 port = defaultPort;

    // None when no payment type is given or it names no terminal address. Throws AppError when
    // the port is not text holding a port number; the text is no socket failure.
    static std::optional<CcvTerminalAddress> of(const std::optional<PaymentTypes>& paymentType);
    // The terminal's address alone (empty when none), for the device channel's sender check.
    static QString hostOf(const std::optional<PaymentTypes>& paymentType);
};
