#pragma once

#include "core/CardOutcome.h"
#include "state/TransactionStatus.h"

#include <QString>
#include <memory>
#include <optional>

struct CCVCardServiceResponse;

// The one final outcome of a card sale as its terminal client reports it: kept as the sale's
// outcome (CardTerminal::saleOutcome) and shown in the payment state, which the progress
// dialog follows. The first paid or failed report of a running sale settles it; a later one (a
// cancel answered after the card was charged, an answer on a second connection) is logged
// under the client's own stage and dropped, so nothing can turn a paid sale into a failed one.
// Outside a sale (nothing begun) reports pass to the payment state as they are.
class SaleOutcome {
public:
    explicit SaleOutcome(QString lateStage) : m_lateStage(std::move(lateStage)) {}

    // A new sale starts: nothing is settled.
    void begin() {
        m_state = State::Running;
        m_result.reset();
    }
    // The sale is no longer followed without an outcome (a new one replaces it).
    void forget() { m_state = State::Idle; }
    bool running() const { return m_state == State::Running; }
    bool settled() const { return m_state == State::Settled; }
    // The outcome the sale settled on; none while it runs or before any began.
    const std::optional<CardOutcome>& result() const { return m_result; }

    // Each reports status 3 or 4 unless the sale has settled already; true when it reported.
    // A CCV sale's card answer goes to the payment state as it is, and to the ticket as
    // card data.
    bool paid(const QString& message, std::shared_ptr<const CCVCardServiceResponse> ccvResponse = {},
              std::optional<QString> approvedAmount = std::nullopt, std::optional<CardData> card = std::nullopt);
    bool failed(const std::optional<QString>& message);
    // Stopped at the customer's request before a card was charged.
    bool cancelled(const QString& message);
    // The client stops waiting without the terminal's outcome: status 4 marked as unknown.
    bool unconfirmed(const QString& reason);

    // What the customer reads when the terminal did not confirm the outcome.
    static QString unconfirmedText(const QString& reason);

private:
    enum class State { Idle, Running, Settled };
    bool settle(TransactionStatus record, CardOutcome outcome);

    QString m_lateStage;
    State m_state = State::Idle;
    std::optional<CardOutcome> m_result;
};
