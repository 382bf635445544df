/*
 * Plays the card bridge's part in a sale: a payment frame is read and judged on arrival, and the
 * answer leaves on the same connection after a delay. The signal follows only an answer that could
 * be sent.
 */
#include "DemoCardTerminal.h"

#include <QTimer>
#include <cmath>
#include <optional>

namespace {

// The amount of the connection's last payment frame: [{"payment_amount": 12.5, ...}].
std::optional<double> amountOf(const IngenicoBridgeDouble::Connection& connection) {
    // Searches from the newest frame back; the first '?' frame met decides, even when its body is
    // unusable.
    for (auto frame = connection.frames.crbegin(); frame != connection.frames.crend(); ++frame) {
        if (frame->kind != '?') continue;
        const Json& body = frame->body;
        if (!body.is_array() || body.empty() || !body.front().is_object()) return std::nullopt;
        const auto amount = body.front().find("payment_amount");
        if (amount == body.front().end() || !amount->is_number()) return std::nullopt;
        return amount->get<double>();
    }
    return std::nullopt;
}

}  // namespace

DemoCardTerminal::DemoCardTerminal(QObject* parent) : QObject(parent) {
    m_bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
    connect(&m_bridge, &IngenicoBridgeDouble::paymentReceived, this, &DemoCardTerminal::onPayment);
}

bool DemoCardTerminal::approves(double amount) {
    // Rounding to whole cents absorbs binary error: 1.13 * 100 may land just beside 113, yet
    // becomes 113, whose remainder of 13 declines.
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    return cents % 100 != 13;
}

void DemoCardTerminal::onPayment(int connection) {
    const std::optional<double> amount = amountOf(m_bridge.connections().at(connection));
    // The checks before approves() matter because it would pass an amount of zero.
    const bool approved = amount && std::isfinite(*amount) && *amount > 0 && approves(*amount);
    QTimer::singleShot(answerDelayMs, this, [this, connection, amount, approved] {
        // A kiosk that has gone by then hears nothing, and nothing was sold.
        if (m_bridge.send(approved ? QByteArrayLiteral("999*") : QByteArrayLiteral("666*declined"), connection))
            Q_EMIT saleAnswered(amount.value_or(0.0), approved);
    });
}
