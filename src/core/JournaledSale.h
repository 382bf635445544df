#pragma once

#include "core/CardOutcome.h"
#include "models/SaleOrder.h"
#include "util/JsonRead.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One sale as the sale journal holds it: what it was (the order as Pay accepted it, the amount
// asked, the terminal kind) and how far it got (the terminal asked, its answers as they came,
// what it reported, the ticket's steps in the point of sale, how it ended). Read from the
// journal's JSON form of the sale; a form that does not read throws AppError.
struct JournaledSale {
    enum class End {
        Open,               // not settled yet
        TicketClosed,       // the ticket is closed in the point of sale
        PaidOrderRecorded,  // the paid-order path: the whole order logged for the staff
        EndedUnpaid,        // nothing was charged
    };
    // One answer of the terminal, as it was received on one of the sale's connections.
    struct Answer {
        QString via;  // "sale", or "cancel" for a cancel's own connection
        QByteArray bytes;
    };

    QString id;
    qint64 begunAtMs = 0;
    SaleOrder order;
    // The amount the terminal is asked for; 0 for cash.
    qint64 cents = 0;

    // The payment request is about to go to the terminal (or went).
    bool asked = false;
    // The terminal's id of the sale (a CCV RequestID, a Dojo request id), once known.
    QString requestId;
    QList<Answer> answers;
    // What the terminal client reported, once it did.
    std::optional<CardOutcome> reported;

    // The point of sale's open ticket as its creation named it (id, number, uid), and its number
    // as the first order gave it.
    std::optional<Json> ticket;
    std::optional<QString> ticketNumber;
    // Orders sent to the ticket (an add-order request went out for each), their uids as the
    // answers gave them, and the uids the last answer listed for the whole ticket.
    int linesSent = 0;
    QStringList orderUids;
    QStringList ordersOnTicket;
    // Every line added and updated with its portion and order tags.
    bool linesWritten = false;
    bool paySent = false;
    bool payTaken = false;
    bool closeSent = false;
    End end = End::Open;
    // The ticket this sale left with its lines was closed out of the next sale's way.
    bool leftoverClosed = false;

    bool settled() const { return end != End::Open; }
    bool byCard() const { return order.byCard(); }
    // Lines of this sale may stand on a ticket still open in the point of sale.
    bool mayLeaveLines() const { return ticket && linesSent > 0 && end != End::TicketClosed && !leftoverClosed; }
    // The ticket holds every line of the order, and nothing else, as far as its answers told.
    bool wroteWholeOrder() const {
        return linesWritten && orderUids.size() == order.lines.size() && ordersOnTicket == orderUids && !orderUids.contains(QString());
    }

    // The ticket's number: as its first order gave it, else as its creation did; none before.
    std::optional<QString> knownTicketNumber() const;
    // The whole order in one readable line, as a paid order's record gives it.
    QString summary() const;

    static JournaledSale fromJson(const Json& state);

    // The JSON forms the journal writes: the order (every line with its quantity; the payment
    // type without its secrets), a card outcome, an end.
    static Json orderJson(const SaleOrder& order);
    static Json outcomeJson(const CardOutcome& outcome);
    static QString endText(End end);

    // Whether two tickets, as their creation named them, are the same one: by uid, else id,
    // else number, where both name it.
    static bool sameTicket(const Json& a, const Json& b);
};
