/*
 * Runs a card sale against the Dojo terminal service over HTTP and reports how it ended through
 * m_outcome. startSale() detaches runSale(), which awaits startPayment(): an availability check,
 * the POST of the sale, then listenPaymentStatus(), which polls with the request id the POST
 * returned. m_requestId ties the steps together, because transactionPath() builds the path of both
 * poll and cancel from it. Requests go through send(), which logs a reply, and journals one of the
 * running sale, before the caller sees it. When polling fails, endUnfollowedSale() cancels the
 * transaction or polls on, and runSale() settles a sale that is still open.
 */
#include "util/ReplyDeadline.h"
#include "payment/dojo/DojoTerminalClient.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "core/MyHttpOverrides.h"
#include "models/CurrentLanguageModel.h"
#include "models/PaymentTypes.h"
#include "payment/dojo/DojoPaymentDataModel.h"
#include "payment/dojo/DojoPaymentResponseModel.h"
#include "payment/dojo/DojoTerminal.h"
#include "util/SaleAmount.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "state/TransactionStatus.h"
#include "util/AppError.h"
#include "core/Detached.h"
#include "util/KioskEnding.h"
#include "util/Utf8Text.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QDeadlineTimer>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

namespace {


const QString kAvailable = QStringLiteral("AVAILABLE");
// Serves both as the result that means paid and as the message reported with a paid outcome.
const QString kSuccessful = QStringLiteral("SUCCESSFUL");

// A text of the payment type's custom data; none when the key is missing or empty.
std::optional<QString> customText(const std::optional<PaymentTypes>& type, const char* key) {
    // A missing payment type and missing custom data read like a missing key, so callers test one
    // optional and choose between an error ("TerminalID") and a default ("Currency").
    if (!type || !type->customData) return std::nullopt;
    std::optional<QString> value = JsonRead::text(*type->customData, key);
    if (value && value->isEmpty()) return std::nullopt;
    return value;
}

const std::optional<PaymentTypes>& selectedType() { return GVariables::settingProvider().paymentType(); }

// A value placed into the path as one segment: "/", "?", "#" and ".." cannot change the path.
QString segment(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString inProgressText() { return GVariables::languageProvider().currentLanguage().inProgress; }

// The reply body as the log event's content: its JSON when it is JSON, else its text.
Json bodyForLog(const QByteArray& body) {
    // The fallback goes through QString because fromUtf8() replaces invalid bytes with U+FFFD: the
    // log event then holds valid UTF-8, which a JSON string must be to be written out.
    if (std::optional<Json> parsed = JsonRead::tryParse(body)) return std::move(*parsed);
    return QString::fromUtf8(body).toStdString();
}

}  // namespace

// Checks the configuration before any sale can start: a missing or unusable value throws, so a
// constructed client has an address and a token. The terminal id is not checked here but in
// terminalPath().
DojoTerminalClient::DojoTerminalClient(const std::optional<PaymentTypes>& selected)
    : saleTimeout(KioskConfig::seconds(KioskSetting::DojoSaleTimeoutSeconds)),
      outcomeTimeout(KioskConfig::seconds(KioskSetting::DojoOutcomeTimeoutSeconds)),
      requestTimeOut(KioskConfig::seconds(KioskSetting::NetworkRequestTimeoutSeconds)) {
    const std::optional<QString> address = customText(selected, "Address");
    if (!address) throw AppError(QStringLiteral("The Dojo payment type has no \"Address\""));
    const std::optional<QString> token = customText(selected, "Token");
    if (!token) throw AppError(QStringLiteral("The Dojo payment type has no \"Token\""));
    // Paths are appended as plain text and start with "/", so a trailing slash left here would
    // give "//pac/terminals/".
    m_address = checkBaseUrl(address->trimmed());
    const QUrl url(m_address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A query or fragment has to be refused because the request path is appended to the address:
    // after a "?" or "#" it would no longer be part of the path.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.hasQuery() || url.hasFragment())
        throw AppError(QStringLiteral("The Dojo \"Address\" is not an http or https address"));
    m_token = *token;
}

QString DojoTerminalClient::checkBaseUrl(const QString& address) {
    return address.endsWith(QLatin1Char('/')) ? address.chopped(1) : address;
}

qint64 DojoTerminalClient::minorUnits(double amount) { return SaleAmount::cents(amount); }

QList<QPair<QByteArray, QByteArray>> DojoTerminalClient::getDefaultHeaders() const {
    // HTTP Basic credentials: name and token joined by a colon, as UTF-8, then Base64.
    const QByteArray credentials = (userName + QLatin1Char(':') + m_token).toUtf8().toBase64();
    return {{"Content-Type", "application/connect.v2+json"},
            {"Authorization", "Basic " + credentials},
            {"Accept", "application/connect.v2+json"},
            {"Software-House-Id", "VelmoPOS"},
            {"Installer-Id", "1"}};
}

QString DojoTerminalClient::terminalPath() const {
    const std::optional<QString> tid = customText(selectedType(), "TerminalID");
    if (!tid) throw AppError(QStringLiteral("The Dojo payment type has no \"TerminalID\""));
    return QStringLiteral("/pac/terminals/") + segment(*tid);
}

// Without a request id the path would end in "/transactions/" and name no transaction, so
// listenPaymentStatus() and cancel() test m_requestId before they get here.
QString DojoTerminalClient::transactionPath() const {
    return terminalPath() + QStringLiteral("/transactions/") + segment(m_requestId.value_or(QString()));
}

// Returns any HTTP answer, whatever its status, and leaves the judgement to the caller; it throws
// when the time runs out or no HTTP status arrived. The parameters are taken by value because the
// coroutine outlives the call expression that made them.
QCoro::Task<DojoTerminalClient::Reply> DojoTerminalClient::send(QByteArray method, QString path, QByteArray body,
                                                                QString replyStage, bool ofTheSale) {
    QNetworkRequest request(QUrl(m_address + path));
    request.setTransferTimeout(0);  // bounded by the timer below
    for (const auto& [name, value] : getDefaultHeaders()) request.setRawHeader(name, value);
    QNetworkAccessManager& client = MyHttpOverrides::client();
    // Owned by the coroutine frame, so each way out, a timeout included, destroys the reply and
    // closes a connection that is still open.
    std::unique_ptr<QNetworkReply> reply;
    if (method == "GET")
        reply.reset(client.get(request));
    else if (method == "POST")
        reply.reset(client.post(request, body));
    else
        reply.reset(client.sendCustomRequest(request, method, body));

    // The token is taken before the wait and checked after it: the client may be gone by then, and
    // the lines below use its members.
    const Presence::Token present = m_presence.token();
    const bool finished = co_await finishedWithin(reply.get(), requestTimeOut);
    Presence::check(present);
    if (!finished)
        throw AppError(QStringLiteral("TimeoutException: the Dojo terminal service did not answer within %1 s")
                           .arg(requestTimeOut.count() / 1000.0));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means that no HTTP response came at all, such as a refused connection; a
    // 404 or 500 has one and is returned as an answer.
    if (!status.isValid()) throw AppError(reply->errorString());
    Reply answer{status.toInt(), reply->readAll()};
    // The sale's answers are on the disk before anything reads them (a poll only when it
    // changed: most repeat the one before).
    if (ofTheSale && answer.body != m_lastJournaled) {
        // Runs before the wait on the log below, so the answer is journaled even if the flow
        // unwinds there.
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->answerReceived(answer.body);
        m_lastJournaled = answer.body;
    }

    LogModel event;
    event.stage = replyStage;
    event.description = QStringLiteral("HTTP %1").arg(answer.status);
    event.request = bodyForLog(answer.body);
    // A poll that shows the sale paid is the record of the charge.
    const Json& logged = *event.request;
    // Needs both status 200 and a JSON object; a body logged as plain text is never marked as a
    // charge.
    event.charge = answer.status == 200 && logged.is_object() && logged.value("transactionResult", std::string()) == kSuccessful.toStdString();
    co_await GVariables::logService().sendLog(std::move(event));
    Presence::check(present);
    co_return answer;
}

QCoro::Task<DojoTerminal> DojoTerminalClient::checkStatus() {
    // Kept outside the lambda so that a refusal is thrown only after loggedOnFailure() has
    // finished: send() has already logged that reply, and a throw inside would log it again as a
    // failure.
    std::optional<QString> refused;  // an HTTP status other than 200: its body text
    DojoTerminal terminal;
    co_await loggedOnFailure(QStringLiteral("Dojo Check Status Response Error"), [&]() -> QCoro::Task<void> {
        const Reply reply = co_await send("GET", terminalPath(), {}, QStringLiteral("Dojo Check Status Response"));
        if (reply.status != 200)
            refused = QString::fromUtf8(reply.body);
        else
            terminal = DojoTerminal::fromJson(JsonRead::parse(reply.body));
    });
    if (refused) throw AppError(*refused);
    co_return terminal;
}

// Returns without waiting for the sale, whose result arrives through m_outcome. The amount travels
// in major units and is turned back by minorUnits(): 1999 cents become 19.99 and then 1999 again,
// which depends on the rounding there.
QCoro::Task<void> DojoTerminalClient::startSale(qint64 cents, SaleOrder) {
    detached(runSale(double(cents) / 100.0), QStringLiteral("Dojo Start Payment"));
    co_return;
}

QCoro::Task<void> DojoTerminalClient::runSale(double amount) {
    // Stays empty when startPayment() throws, so the comparison with true below covers a failure,
    // an empty result and false alike.
    std::optional<bool> paid;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> { paid = co_await startPayment(amount); });
    // Each way a sale ends reports its outcome on the way; one that did not (no transaction to
    // follow) is settled by the result, so the progress dialog never waits for ever.
    if (!m_outcome.running()) co_return;
    if (paid == true)
        m_outcome.paid(kSuccessful);
    else
        m_outcome.failed(failure ? AppError::textOf(failure) : QStringLiteral("Request Id not found"));
}

// Does not wait for the service and reports no outcome itself. A cancel that fails is logged by
// cancel().
void DojoTerminalClient::cancelSale() { detached(cancelRequested(), QStringLiteral("Dojo Cancel")); }

// Whether the service took the cancel tells nothing of the sale: the running poll reads how
// the transaction ended.
QCoro::Task<void> DojoTerminalClient::cancelRequested() { co_await cancel(); }

QCoro::Task<std::optional<bool>> DojoTerminalClient::startPayment(double amount) {
    // Begins before the amount is checked, so that a refused amount has a running sale to report
    // its failure to.
    m_outcome.begin();
    if (!SaleAmount::payable(amount)) {
        const QString text = SaleAmount::refusal(amount);
        m_outcome.failed(text);
        // Thrown outside the guarded block below, so "ended" does not run and no send error is
        // logged for an amount that never left the kiosk.
        throw AppError(text);
    }
    const Presence::Token present = m_presence.token();
    bool quiet = false;      // the failure needs no failure event of its own
    bool saleSent = false;   // the sale request went out
    bool answered = false;   // and its answer was read
    // Handles a failure from any step below, and the flags tell how far the sale got. A failed
    // availability check leaves saleSent false and ends as failed; a timeout of the POST leaves
    // saleSent true and answered false and ends as unconfirmed. Once answered is set, running()
    // keeps an outcome that endUnfollowedSale() or the user message has already reported.
    const auto ended = [&](std::exception_ptr failure) -> QCoro::Task<void> {
        const QString text = AppError::textOf(failure);
        if (!quiet) co_await sendErrorLog(QStringLiteral("Dojo Start Payment Send Error"), text);
        Presence::check(present);
        // The progress dialog closes only on an outcome: a sale that cannot go on ends as failed.
        // A sale request without a readable answer may have created a transaction that nobody
        // can name, let alone cancel: the terminal may still take the card.
        if (saleSent && !answered)
            m_outcome.unconfirmed(text);
        else if (m_outcome.running())
            m_outcome.failed(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    };
    // Both lambdas capture the flags by reference; this is sound because the call is awaited here,
    // which keeps this frame alive until they are done.
    co_return co_await rethrowAfter([&]() -> QCoro::Task<std::optional<bool>> {
        const DojoTerminal terminal = co_await checkStatus();
        if (terminal.status != kAvailable) throw AppError(QStringLiteral("Dojo Terminal is not available"));
        // Forgets the previous sale's id before the new request: until a new one arrives, cancel()
        // throws instead of addressing the old transaction.
        m_requestId.reset();

        const QString path = terminalPath() + QStringLiteral("/transactions");
        const QString currency = customText(selectedType(), "Currency").value_or(QStringLiteral("GBP"));
        Json sale = Json::object();
        sale["transactionType"] = "SALE";
        // The service is sent minor units: 12.50 goes out as 1250.
        sale["amount"] = minorUnits(amount);
        sale["amountCashback"] = 0;
        sale["currency"] = Utf8Text::string(currency);
        sale["cardholderNotPresent"] = false;
        const QByteArray body = JsonRead::dump(sale).toUtf8();
        // Set before the request and not after it, because a send that throws may still have
        // reached the service.
        saleSent = true;
        // Written ahead: from here the service may start a transaction that charges a card.
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->askingTerminal();
        // Otherwise a first answer with the same bytes as the last one journaled would be taken
        // for a repeated poll and left out.
        m_lastJournaled.clear();
        const Reply reply = co_await send("POST", path, body, QStringLiteral("Dojo Start Payment Send"), true);
        // The body decides here, not the HTTP status. One that cannot be parsed throws while
        // answered is still false, so the sale ends as unconfirmed.
        const DojoPaymentResponseModel answer = DojoPaymentResponseModel::fromJson(JsonRead::parse(reply.body));
        answered = true;
        if (answer.userMessage) {
            m_outcome.failed(answer.userMessage);
            // The reply is already logged by send(), so a send error event would only repeat it.
            quiet = true;
            throw AppError(*answer.userMessage);
        }
        if (!answer.requestId) {
            quiet = true;
            throw AppError(QStringLiteral("Request Id not found"));
        }
        // Stored before polling starts, since transactionPath() and answersThisSale() read it; the
        // journal gets it too, so that a later run can ask for this transaction.
        m_requestId = answer.requestId;
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->terminalRequestId(*m_requestId);
        const std::optional<bool> result = co_await listenPaymentStatus();
        co_return result;
    }, ended);
}

// With request A running, an answer that names B returns false: the caller neither shows its text
// nor ends on its result, and polls again.
bool DojoTerminalClient::answersThisSale(const DojoPaymentDataModel& transaction) const {
    // The poll asked for this sale's transaction by its id: an answer without one is its own.
    if (!transaction.requestId || transaction.requestId == m_requestId) return true;
    const QString result = transaction.transactionResult.value_or(QStringLiteral("no result"));
    LogModel event;
    event.stage = QStringLiteral("Dojo Foreign Answer");
    event.description = QStringLiteral("The poll of request %1 was answered for request %2 (%3); it decides nothing for the running sale")
                            .arg(m_requestId.value_or(QStringLiteral("(none)")), *transaction.requestId, result);
    if (transaction.transactionResult == kSuccessful) {
        // Someone's card was charged: on record under the request it names.
        event.error = QStringLiteral("The Dojo terminal service reports request %1 paid; no ticket is written for it by this sale")
                          .arg(*transaction.requestId);
        event.charge = true;
    }
    // Detached because this function is no coroutine and cannot wait; the poll goes on while the
    // event is sent.
    detached(GVariables::logService().sendLog(std::move(event)), QStringLiteral("Dojo Foreign Answer"));
    return false;
}

// Expects a transaction that has ended: any result other than "SUCCESSFUL" or "CANCELLED", a
// missing one included, counts as declined.
CardOutcome DojoTerminalClient::outcomeOf(const DojoPaymentDataModel& transaction) {
    CardOutcome outcome;
    if (transaction.transactionResult == kSuccessful) {
        outcome.kind = CardOutcome::Kind::Paid;
        outcome.message = kSuccessful;
        // The amount of the sale itself (a gratuity the customer adds is on top of it).
        const std::optional<qint64> approved = transaction.amountBase ? transaction.amountBase : transaction.amountTotal;
        if (approved) outcome.approvedAmount = SaleAmount::text(*approved);
        return outcome;
    }
    outcome.kind = transaction.transactionResult == QLatin1String("CANCELLED") ? CardOutcome::Kind::Cancelled : CardOutcome::Kind::Declined;
    // An empty user message counts as none, so the result word is shown instead of a blank text.
    const bool hasMessage = transaction.userMessage && !transaction.userMessage->isEmpty();
    outcome.message = hasMessage ? transaction.userMessage : transaction.transactionResult;
    return outcome;
}

// The return value says only paid or not; whether the sale was cancelled or declined is told by
// m_outcome alone.
bool DojoTerminalClient::settleWith(const DojoPaymentDataModel& transaction) {
    const CardOutcome outcome = outcomeOf(transaction);
    switch (outcome.kind) {
    case CardOutcome::Kind::Paid: m_outcome.paid(kSuccessful, {}, outcome.approvedAmount); return true;
    case CardOutcome::Kind::Cancelled: m_outcome.cancelled(outcome.message.value_or(QString())); return false;
    case CardOutcome::Kind::Declined:
    case CardOutcome::Kind::Unknown: m_outcome.failed(outcome.message); return false;
    }
    return false;
}

// Returns what settleWith() reports for the ended transaction, or true when a sale that could not
// be followed turned out paid after all. Otherwise the polling failure is rethrown, after
// endUnfollowedSale() has reported the outcome.
QCoro::Task<std::optional<bool>> DojoTerminalClient::listenPaymentStatus() {
    if (!m_requestId) co_return false;
    const Presence::Token present = m_presence.token();
    GVariables::paymentProvider().setStatus(TransactionStatus::Processing, inProgressText());
    DojoPaymentDataModel transaction;
    const QDeadlineTimer deadline(saleTimeout);
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        for (;;) {
            transaction = co_await checkPaymentStatus();
            // The answer is judged before the deadline, so a final result read by the last poll
            // counts even when the time has just run out. A foreign answer skips both the text and
            // the end test but not the deadline, so such answers cannot keep the loop going for
            // ever.
            const bool ours = answersThisSale(transaction);
            if (ours)
                GVariables::paymentProvider().changeInProgressText(transaction.notifications.isEmpty()
                                                                       ? inProgressText()
                                                                       : transaction.notifications.constFirst());
            if (ours && transaction.hasEnded()) break;
            if (deadline.hasExpired())
                throw AppError(QStringLiteral("The Dojo transaction did not end within %1 s")
                                   .arg(std::chrono::duration_cast<std::chrono::seconds>(saleTimeout).count()));
            co_await QCoro::sleepFor(pollInterval);
            // The loop goes back to members of the client, which may have gone during the pause.
            Presence::check(present);
        }
    });
    if (failure) {
        const QString text = AppError::textOf(failure);
        co_await sendErrorLog(QStringLiteral("Listen Payment Status Error"), text);
        Presence::check(present);
        if (co_await endUnfollowedSale(text)) co_return true;
        std::rethrow_exception(failure);
    }
    co_return settleWith(transaction);
}

// Turns a failed cancel into false so that the caller can go on following the sale. KioskEnding
// has to pass, because the client may no longer exist and the flow must unwind.
QCoro::Task<bool> DojoTerminalClient::cancelConfirmed() {
    bool confirmed = false;
    try {
        confirmed = (co_await cancel()) == true;
    } catch (const KioskEnding&) {
        throw;
    } catch (...) {
        // logged by cancel()
    }
    co_return confirmed;
}

QCoro::Task<bool> DojoTerminalClient::endUnfollowedSale(QString reason) {
    // A cancel the service confirms means the terminal takes no card for this sale any more.
    if (co_await cancelConfirmed()) {
        m_outcome.failed(reason);
        co_return false;
    }
    // Not confirmed (the service unreachable, or the transaction already ended): it may still
    // end either way, so it is followed a while longer, and cancelled once the service answers.
    const Presence::Token present = m_presence.token();
    const QDeadlineTimer deadline(outcomeTimeout);
    // Once a cancel is accepted it is not sent again, but polling goes on, because only the
    // transaction's own result tells how it ended.
    bool cancelled = false;
    while (!deadline.hasExpired()) {
        co_await QCoro::sleepFor(pollInterval);
        Presence::check(present);
        std::optional<DojoPaymentDataModel> polled;
        try {
            polled = co_await checkPaymentStatus();
        } catch (const KioskEnding&) {
            throw;
        } catch (...) {
            continue;  // logged by checkPaymentStatus()
        }
        // Polled before cancelling, so a transaction that has already ended is settled by its
        // result; a late success returns true here.
        if (answersThisSale(*polled) && polled->hasEnded()) co_return settleWith(*polled);
        if (!cancelled) cancelled = co_await cancelConfirmed();
    }
    // Reached when the time passed without a final result for this sale: the card may or may not
    // have been charged, so it is not reported as failed.
    m_outcome.unconfirmed(reason);
    co_return false;
}

QCoro::Task<DojoPaymentDataModel> DojoTerminalClient::checkPaymentStatus() {
    std::optional<QString> refused;
    DojoPaymentDataModel transaction;
    co_await loggedOnFailure(QStringLiteral("Check Payment Status Error"), [&]() -> QCoro::Task<void> {
        // The last argument lets the reply into the sale journal only while a sale is running.
        const Reply reply = co_await send("GET", transactionPath(), {}, QStringLiteral("Check Payment Status"), m_outcome.running());
        if (reply.status != 200)
            refused = QString::fromUtf8(reply.body);
        else
            transaction = DojoPaymentDataModel::fromJson(JsonRead::parse(reply.body));
    });
    if (refused) throw AppError(*refused);
    co_return transaction;
}

// Gives true or throws, never false or empty. A true says that the service took the cancel with
// status 200, not how the transaction ended.
QCoro::Task<std::optional<bool>> DojoTerminalClient::cancel() {
    std::optional<QString> refused;
    co_await loggedOnFailure(QStringLiteral("Dojo Cancel Error"), [&]() -> QCoro::Task<void> {
        // Thrown inside the guarded block so that a cancel without a transaction is logged too.
        if (!m_requestId) throw AppError(QStringLiteral("No Dojo transaction to cancel"));
        const Reply reply = co_await send("DELETE", transactionPath(), {}, QStringLiteral("Dojo Cancel"));
        if (reply.status != 200) refused = QString::fromUtf8(reply.body);
    });
    if (refused) throw AppError(*refused);
    co_return true;
}
