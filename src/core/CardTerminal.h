#pragma once

#include "core/CardOutcome.h"
#include "models/SaleOrder.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>

struct JournaledSale;

// A card terminal as a sale sees it, whatever its kind: a sale of an amount for an order, its
// cancel, and the one outcome it ends with. Each terminal client implements it; the registry
// hands out the one for a payment kind (GVariables::cardTerminal).
class CardTerminal {
public:
    virtual ~CardTerminal() = default;

    // Starts a sale of the amount in cents for the order. Completes once the sale is under way;
    // its end is the outcome below. A sale that cannot start fails here: nothing was charged.
    virtual QCoro::Task<void> startSale(qint64 cents, SaleOrder order) = 0;
    // The customer gives up: the terminal is asked to stop the running sale, and its outcome
    // tells how it ended. Neither waits nor fails.
    virtual void cancelSale() = 0;
    // How the running sale ended; none while it runs, and before the first sale.
    virtual std::optional<CardOutcome> saleOutcome() const = 0;

    // A sale an earlier run of the kiosk began and a stop cut short, as the sale journal holds
    // it: what the answers its terminal gave tell, read as they came. The outcome when they hold
    // one, and the terminal's id of the sale when they name it.
    struct EarlierAnswers {
        std::optional<CardOutcome> outcome;
        QString requestId;
    };
    virtual EarlierAnswers readEarlierAnswers(const JournaledSale& sale) const {
        Q_UNUSED(sale);
        return {};
    }
    // Follows such a sale where the terminal's protocol can still tell its outcome: its end is
    // saleOutcome(), as for a sale of this run. False when the terminal cannot be asked (nothing
    // is asked then).
    virtual QCoro::Task<bool> followEarlierSale(QString requestId, qint64 cents) {
        Q_UNUSED(requestId);
        Q_UNUSED(cents);
        co_return false;
    }
};
