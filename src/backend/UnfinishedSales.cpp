#include "backend/UnfinishedSales.h"

#include "backend/AuthServices.h"
#include "backend/OwnTicket.h"
#include "backend/PaidOrderReport.h"
#include "backend/StoredRecords.h"
#include "backend/TerminalService.h"
#include "core/CardTerminal.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "core/SecureStorage.h"
#include "models/DeviceInfoModel.h"
#include "printing/PrinterService.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/KioskEnding.h"
#include "util/SaleAmount.h"

#include <QDeadlineTimer>
#include <qcoro/qcorotimer.h>

namespace {

using End = SaleJournal::End;

QCoro::Task<void> logSettling(QString stage, const JournaledSale& sale, std::optional<QString> error = std::nullopt) {
    LogModel event;
    event.stage = std::move(stage);
    event.description = sale.summary();
    event.error = std::move(error);
    co_await GVariables::logService().sendLog(std::move(event));
}

QString ticketText(const JournaledSale& sale) { return sale.knownTicketNumber().value_or(QStringLiteral("***")); }

// The payment type as the stored device record holds it now (with its secrets, which the
// journal does not keep); the journal's own when the record has it no more.
QCoro::Task<std::optional<PaymentTypes>> liveTypeOf(std::optional<PaymentTypes> journaled) {
    if (!journaled) co_return journaled;
    std::optional<DeviceInfoModel> device;
    try {
        device = co_await GVariables::secureStorage().getDeviceInfoModel();
    } catch (const std::exception&) {
    }
    if (device && device->paymentTypes)
        for (const PaymentTypes& type : *device->paymentTypes)
            if (type.paymentKind == journaled->paymentKind && type.velmoId == journaled->velmoId && type.name == journaled->name) co_return type;
    co_return journaled;
}

// How the terminal ended the sale: as it reported it, as its answers received before the stop
// tell, or as it still tells when asked; none when nobody can know.
QCoro::Task<std::optional<CardOutcome>> outcomeOf(JournaledSale sale) {
    if (sale.reported) co_return sale.reported;
    SaleJournal& journal = GVariables::saleJournal();
    SettingProvider& settings = GVariables::settingProvider();
    // The terminal clients read the terminal's address from the selected payment type.
    const std::optional<PaymentTypes> selected = settings.paymentType();
    settings.setPaymentType(co_await liveTypeOf(sale.order.paymentType));
    std::optional<CardOutcome> outcome;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        CardTerminal* terminal = GVariables::cardTerminal(*sale.order.paymentKind());
        if (!terminal) co_return;
        const CardTerminal::EarlierAnswers read = terminal->readEarlierAnswers(sale);
        journal.setRunning(sale.id);
        if (read.outcome) {
            journal.terminalReported(*read.outcome);
            outcome = read.outcome;
        } else if (co_await terminal->followEarlierSale(read.requestId, sale.cents)) {
            // Bounded by the client itself; this bound only keeps a client that never ends from
            // holding the start for ever.
            const QDeadlineTimer deadline(UnfinishedSales::outcomeBound);
            PaymentProvider* watched = &GVariables::paymentProvider();
            while (!terminal->saleOutcome() && !deadline.hasExpired()) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(100));
                // The kiosk ended meanwhile: nothing of it is touched again.
                if (!GVariables::exists<PaymentProvider>() || &GVariables::paymentProvider() != watched) throw KioskEnding();
            }
            outcome = terminal->saleOutcome();
        }
    });
    journal.setRunning({});
    settings.setPaymentType(selected);
    GVariables::paymentProvider().restoreTransactionStatus();
    if (failure) {
        rethrowIfKioskEnding(failure);
        co_await logSettling(QStringLiteral("Sale Outcome At Start Error"), sale, AppError::textOf(failure));
    }
    co_return outcome;
}

TicketSend sendOf(const JournaledSale& sale, const std::optional<CardOutcome>& outcome) {
    TicketSend send;
    send.order = sale.order;
    send.journalId = sale.id;
    send.ticketNumber = sale.knownTicketNumber();
    send.charged = true;
    if (sale.byCard()) send.askedCents = sale.cents;
    if (outcome) send.card = outcome->card;
    return send;
}

// The paid-order path, as for a failure in the sale itself: the whole order logged for the
// staff, the error receipt. Nobody at the kiosk is told.
QCoro::Task<void> recordPaidOrder(TicketSend send, QString error) { co_await PaidOrderReport::report(send, std::move(error)); }

// A charged sale whose record was kept: what it left on the terminal's open ticket goes too.
QCoro::Task<void> recordWithLeftover(TicketSend send, QString error, TerminalModel terminal) {
    co_await recordPaidOrder(send, std::move(error));
    const std::optional<JournaledSale> recorded = GVariables::saleJournal().sale(send.journalId);
    if (!recorded || !recorded->mayLeaveLines()) co_return;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        co_await OwnTicket::closeLeftover(GVariables::terminalService(), *recorded, terminal);
    });
    // The next sale closes it when this could not: its record says what it holds.
    Q_UNUSED(failure);
}

QStringList uidsIn(const Json& answer, std::optional<double>& remaining) {
    QStringList uids;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return uids;
    const auto ticket = data->find("updateOrderOfTerminalTicket");
    if (ticket == data->end() || !ticket->is_object()) return uids;
    remaining = JsonRead::number(*ticket, "remainingAmount");
    if (const std::optional<Json> orders = JsonRead::array(*ticket, "orders"))
        for (const Json& order : *orders) uids.append(order.is_object() ? JsonRead::text(order, "uid").value_or(QString()) : QString());
    return uids;
}

// The charged sale's ticket: finished when the open ticket holds exactly its order, else the
// paid-order path; left for the next settling when the point of sale does not answer.
QCoro::Task<void> settleTicket(JournaledSale sale, CardOutcome outcome) {
    TicketSend send = sendOf(sale, outcome);
    const std::optional<TerminalModel> stored = co_await StoredRecords::terminal();
    if (!stored) {
        co_await recordPaidOrder(send, QStringLiteral("The kiosk stopped during the sale, and no connection to the point of sale is stored"));
        co_return;
    }
    const TerminalModel terminal = *stored;
    TerminalService& service = GVariables::terminalService();
    std::optional<QString> terminalId;
    std::optional<Json> opened;
    const std::exception_ptr unreachable = co_await caughtFailure([&]() -> QCoro::Task<void> {
        co_await GVariables::authServices().reloadToken();
        terminalId = co_await service._createTerminalTicket(terminal, &opened);
    });
    if (unreachable) {
        co_await logSettling(QStringLiteral("Sale Waits For The Point Of Sale"), sale,
                             QStringLiteral("The kiosk stopped during a charged sale, and the point of sale does not answer (%1); it is settled "
                                            "once it does")
                                 .arg(AppError::textOf(unreachable)));
        co_return;
    }
    const QString number = ticketText(sale);
    if (!opened || !JournaledSale::sameTicket(*opened, *sale.ticket)) {
        if (sale.closeSent) {
            // The close went out before the stop and the ticket is closed now: it was this one.
            GVariables::saleJournal().ended(sale.id, End::TicketClosed);
            co_await logSettling(QStringLiteral("Sale Closed Before The Stop"), sale);
            co_return;
        }
        co_await recordPaidOrder(send, QStringLiteral("The kiosk stopped during the sale, and its ticket %1 is no longer open in the point of sale, "
                                                      "which the kiosk had not closed")
                                           .arg(number));
        co_return;
    }
    if (!sale.wroteWholeOrder()) {
        co_await recordWithLeftover(send,
                                    QStringLiteral("The kiosk stopped while it wrote ticket %1: up to %2 of the %3 lines reached it")
                                        .arg(number)
                                        .arg(sale.linesSent)
                                        .arg(sale.order.lines.size()),
                                    terminal);
        co_return;
    }
    std::optional<QString> problem;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        // The last order updated again as it was: the answer lists the ticket's orders and what
        // remains to be paid, which no other document of the point of sale tells.
        const Json answer = co_await service._updateOrderOfTerminalTicket(sale.orderUids.constLast(), sale.order.lines.constLast(), terminalId, terminal);
        std::optional<double> remaining;
        if (uidsIn(answer, remaining) != sale.orderUids) {
            problem = QStringLiteral("The kiosk stopped during the sale, and ticket %1 holds other orders than its own").arg(number);
            co_return;
        }
        SaleJournal& journal = GVariables::saleJournal();
        const bool paid = sale.paySent && remaining && *remaining < 0.005;
        if (sale.byCard() && !paid) {
            journal.paySending(sale.id);
            co_await service._payTerminalTicket(terminalId, terminal, sale.order.paymentType, send.card, send.askedCents);
            journal.payTaken(sale.id);
        }
        journal.closeSending(sale.id);
        if (!co_await service._closeTerminalTicket(terminalId, terminal)) problem = QStringLiteral("The point of sale did not close the ticket");
    });
    if (failure || problem) {
        co_await recordWithLeftover(send, problem.value_or(AppError::textOf(failure)), terminal);
        co_return;
    }
    GVariables::saleJournal().ended(sale.id, End::TicketClosed);
    co_await logSettling(QStringLiteral("Sale Finished At Start"), sale);
    const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
    if (device && device->printReceipt == true) co_await GVariables::printerService().printReceipt(sale.order, sale.knownTicketNumber());
}

QCoro::Task<void> settleOne(JournaledSale sale) {
    SaleJournal& journal = GVariables::saleJournal();
    if (!sale.byCard()) {
        // Cash is paid at the counter: nothing was charged. Lines it left go with the leftovers.
        journal.ended(sale.id, End::EndedUnpaid);
        co_await logSettling(QStringLiteral("Sale Ended By A Stop"), sale);
        co_return;
    }
    if (!sale.asked && !sale.reported) {
        // Written ahead of the request, which never went out.
        journal.ended(sale.id, End::EndedUnpaid);
        co_await logSettling(QStringLiteral("Sale Ended By A Stop"), sale);
        co_return;
    }
    const std::optional<CardOutcome> outcome = co_await outcomeOf(sale);
    if (!outcome || outcome->kind == CardOutcome::Kind::Unknown) {
        co_await recordPaidOrder(sendOf(sale, outcome), QStringLiteral("The kiosk stopped during the card sale, and whether the card was charged "
                                                                       "cannot be known: staff check the terminal"));
        co_return;
    }
    if (outcome->kind != CardOutcome::Kind::Paid) {
        journal.ended(sale.id, End::EndedUnpaid);
        co_await logSettling(QStringLiteral("Sale Ended By A Stop"), sale);
        co_return;
    }
    // Another amount than the one asked has not paid the order, as in the sale itself.
    if (outcome->approvedAmount && SaleAmount::centsOfText(*outcome->approvedAmount) != sale.cents) {
        TicketSend send = sendOf(sale, outcome);
        send.approvedAmount = outcome->approvedAmount;
        co_await recordPaidOrder(send, QStringLiteral("The card terminal approved %1 of the %2 asked")
                                           .arg(outcome->approvedAmount->isEmpty() ? QStringLiteral("no readable amount") : *outcome->approvedAmount,
                                                SaleAmount::text(sale.cents)));
        co_return;
    }
    if (!sale.ticket) {
        co_await recordPaidOrder(sendOf(sale, outcome), QStringLiteral("The kiosk stopped after the card was charged, before the order reached the "
                                                                       "point of sale"));
        co_return;
    }
    co_await settleTicket(sale, *outcome);
}

// What settled sales left on the terminal's open ticket, out of the next sale's way.
QCoro::Task<void> closeLeftovers() {
    std::vector<JournaledSale> leftovers;
    for (JournaledSale& sale : GVariables::saleJournal().sales())
        if (sale.settled() && sale.mayLeaveLines()) leftovers.push_back(std::move(sale));
    if (leftovers.empty()) co_return;
    const std::optional<TerminalModel> terminal = co_await StoredRecords::terminal();
    if (!terminal) co_return;
    co_await GVariables::authServices().reloadToken();
    for (JournaledSale& sale : leftovers) co_await OwnTicket::closeLeftover(GVariables::terminalService(), sale, *terminal);
}

}  // namespace

namespace UnfinishedSales {

QCoro::Task<void> settle() {
    SaleJournal& journal = GVariables::saleJournal();
    for (JournaledSale& sale : journal.sales()) {
        if (sale.settled() || sale.id == journal.running()) continue;
        const QString id = sale.id;
        const std::exception_ptr failure = co_await caughtFailure(settleOne(std::move(sale)));
        if (failure) {
            rethrowIfKioskEnding(failure);
            LogModel event;
            event.stage = QStringLiteral("Settle Unfinished Sale Error");
            event.description = id;
            event.error = AppError::textOf(failure);
            co_await GVariables::logService().sendLog(std::move(event));
        }
    }
    const std::exception_ptr failure = co_await caughtFailure(closeLeftovers());
    rethrowIfKioskEnding(failure);
}

}  // namespace UnfinishedSales
