/*
 * Converts a sale between its journal JSON and a JournaledSale. Reading starts in
 * JournaledSale::fromJson, which hands the order, the reported outcome and the end to the helpers
 * of the unnamed namespace. A missing id, order, line list or total, or a word the journal does
 * not use, throws AppError, while an absent flag or optional field falls back to a value meaning
 * "not yet". Writing is done in pieces by orderJson, outcomeJson and endText, whose keys and words
 * must stay in step with the helpers that read them. Tickets stay raw JSON and are compared
 * through their text form.
 */
#include "core/JournaledSale.h"

#include "core/LogRedaction.h"
#include "models/PaidOrderRecord.h"
#include "util/AppError.h"

namespace {

// An explicit null counts as missing, the same as an absent key. The result is a reference into
// the object passed in, so that object must outlive it.
const Json& journalRequired(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) throw AppError(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *it;
}

// An absent array gives an empty list. One entry that is not a text fails the whole read instead
// of being skipped, because wroteWholeOrder compares these lists by length and position and a
// dropped uid would shift them.
QStringList journalTexts(const Json& object, const char* key) {
    QStringList list;
    const std::optional<Json> array = JsonRead::array(object, key);
    if (!array) return list;
    for (const Json& item : *array) {
        if (!item.is_string()) throw AppError(QStringLiteral("\"%1\" holds a value that is not a text").arg(QLatin1String(key)));
        list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

// An absent flag reads as false: the step it stands for counts as not taken.
bool journalFlag(const Json& object, const char* key) { return JsonRead::boolean(object, key).value_or(false); }

SaleOrder journaledOrderOf(const Json& json) {
    SaleOrder order;
    const std::optional<Json> lines = JsonRead::array(json, "lines");
    if (!lines) throw AppError(QStringLiteral("the order has no lines"));
    for (const Json& item : *lines) {
        const Json& line = JsonRead::requireObject(item, "lines");
        ProductModel product = ProductModel::fromJson(JsonRead::requireObject(journalRequired(line, "product"), "product"));
        // orderJson writes the quantity beside the product, not inside it, so it is put back here
        // after the product is read.
        product.quantity = JsonRead::integer(line, "quantity");
        order.lines.append(std::move(product));
    }
    // No total is assumed: an order without one is refused instead of being read as 0.
    const std::optional<double> total = JsonRead::number(json, "total");
    if (!total) throw AppError(QStringLiteral("the order has no total"));
    order.total = *total;
    if (const std::optional<Json> type = JsonRead::object(json, "paymentType")) order.paymentType = PaymentTypes::fromJson(*type);
    order.deliveryType = JsonRead::text(json, "deliveryType").value_or(QString());
    return order;
}

// The optional is never returned empty: a known kind gives an outcome, and any other, an absent
// one included, throws. The words are those outcomeJson writes.
std::optional<CardOutcome> journaledOutcomeOf(const Json& json) {
    const QString kind = JsonRead::text(json, "kind").value_or(QString());
    CardOutcome outcome;
    if (kind == QLatin1String("paid"))
        outcome.kind = CardOutcome::Kind::Paid;
    else if (kind == QLatin1String("declined"))
        outcome.kind = CardOutcome::Kind::Declined;
    else if (kind == QLatin1String("cancelled"))
        outcome.kind = CardOutcome::Kind::Cancelled;
    else if (kind == QLatin1String("unknown"))
        outcome.kind = CardOutcome::Kind::Unknown;
    else
        throw AppError(QStringLiteral("the reported outcome \"%1\" is none the kiosk writes").arg(kind));
    outcome.message = JsonRead::text(json, "message");
    outcome.approvedAmount = JsonRead::text(json, "approvedAmount");
    if (const std::optional<Json> card = JsonRead::object(json, "card"))
        outcome.card = CardData{JsonRead::text(*card, "paymentData").value_or(QString()), JsonRead::text(*card, "amountText")};
    return outcome;
}

// An absent or empty end reads as Open, so the sale still counts as unsettled. An unknown word
// throws, since taking it for any end could make an open sale look settled or the reverse.
JournaledSale::End journaledEndOf(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("open")) return JournaledSale::End::Open;
    if (text == QLatin1String("closed")) return JournaledSale::End::TicketClosed;
    if (text == QLatin1String("paidOrder")) return JournaledSale::End::PaidOrderRecorded;
    if (text == QLatin1String("ended")) return JournaledSale::End::EndedUnpaid;
    throw AppError(QStringLiteral("the end \"%1\" is none the kiosk writes").arg(text));
}

// Gives a ticket's field as text whether the JSON holds a text or a whole number, so 42 and "42"
// compare equal. An absent field or another kind of value gives an empty text, which the callers
// take as "not named".
QString journaledTicketKey(const Json& ticket, const char* key) {
    if (!ticket.is_object()) return {};
    const auto it = ticket.find(key);
    if (it == ticket.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

}  // namespace

// The number from the first order wins over the one from the ticket's creation. An empty text
// counts as no number in both places.
std::optional<QString> JournaledSale::knownTicketNumber() const {
    if (ticketNumber && !ticketNumber->isEmpty()) return ticketNumber;
    const QString number = ticket ? journaledTicketKey(*ticket, "number") : QString();
    if (!number.isEmpty()) return number;
    return std::nullopt;
}

// Fills a temporary PaidOrderRecord and lets it write the line, so both summaries share one
// wording.
QString JournaledSale::summary() const {
    PaidOrderRecord record;
    record.lines = order.lines;
    record.total = order.total;
    record.ticketNumber = knownTicketNumber();
    record.paymentType = order.paymentType;
    record.deliveryType = order.deliveryType;
    return record.summary();
}

JournaledSale JournaledSale::fromJson(const Json& state) {
    JsonRead::requireObject(state, "sale");
    JournaledSale sale;
    sale.id = JsonRead::text(state, "id").value_or(QString());
    // Checked before the rest is read: a sale without an id is refused as a whole.
    if (sale.id.isEmpty()) throw AppError(QStringLiteral("the sale has no id"));
    sale.begunAtMs = JsonRead::integer(state, "begunAt").value_or(0);
    sale.order = journaledOrderOf(JsonRead::requireObject(journalRequired(state, "order"), "order"));
    sale.cents = JsonRead::integer(state, "cents").value_or(0);
    sale.asked = journalFlag(state, "asked");
    sale.requestId = JsonRead::text(state, "requestId").value_or(QString());
    if (const std::optional<Json> answers = JsonRead::array(state, "answers")) {
        for (const Json& item : *answers) {
            const Json& answer = JsonRead::requireObject(item, "answers");
            // The terminal's bytes stand in the journal as Base64, since JSON text cannot carry
            // arbitrary bytes: "AQI=" becomes the two bytes 01 02.
            const QByteArray bytes = QByteArray::fromBase64(JsonRead::text(answer, "bytes").value_or(QString()).toLatin1());
            sale.answers.append(Answer{JsonRead::text(answer, "via").value_or(QStringLiteral("sale")), bytes});
        }
    }
    if (const std::optional<Json> reported = JsonRead::object(state, "reported")) sale.reported = journaledOutcomeOf(*reported);
    sale.ticket = JsonRead::object(state, "ticket");
    sale.ticketNumber = JsonRead::text(state, "ticketNumber");
    // A negative count is raised to 0 before the value is narrowed to int, so -3 reads as no
    // orders sent.
    sale.linesSent = int(std::max<qint64>(0, JsonRead::integer(state, "linesSent").value_or(0)));
    sale.orderUids = journalTexts(state, "orderUids");
    sale.ordersOnTicket = journalTexts(state, "ordersOnTicket");
    sale.linesWritten = journalFlag(state, "linesWritten");
    sale.paySent = journalFlag(state, "paySent");
    sale.payTaken = journalFlag(state, "payTaken");
    sale.closeSent = journalFlag(state, "closeSent");
    sale.end = journaledEndOf(JsonRead::text(state, "end").value_or(QString()));
    sale.leftoverClosed = journalFlag(state, "leftoverClosed");
    return sale;
}

// The lines keep their order, and an order without a payment type writes null for it. The quantity
// goes beside each product, where journaledOrderOf looks for it.
Json JournaledSale::orderJson(const SaleOrder& order) {
    Json lines = Json::array();
    for (const ProductModel& line : order.lines) lines.push_back(Json{{"product", line.toJson()}, {"quantity", jsonOrNull(line.quantity)}});
    Json paymentType = nullptr;
    if (order.paymentType) {
        paymentType = order.paymentType->toJson();
        // The journal is a file: a payment type's secrets stay in the secure records.
        LogRedaction::strip(paymentType);
    }
    return Json{{"lines", lines}, {"total", order.total}, {"paymentType", paymentType}, {"deliveryType", jsonOrNull(order.deliveryType)}};
}

Json JournaledSale::outcomeJson(const CardOutcome& outcome) {
    const char* kind = "declined";
    switch (outcome.kind) {
    case CardOutcome::Kind::Paid: kind = "paid"; break;
    case CardOutcome::Kind::Declined: kind = "declined"; break;
    case CardOutcome::Kind::Cancelled: kind = "cancelled"; break;
    case CardOutcome::Kind::Unknown: kind = "unknown"; break;
    }
    Json json{{"kind", kind}, {"message", jsonOrNull(outcome.message)}, {"approvedAmount", jsonOrNull(outcome.approvedAmount)}};
    // The key is added only when there is a card, so reading the outcome back leaves the card
    // unset otherwise.
    if (outcome.card) json["card"] = Json{{"paymentData", jsonOrNull(outcome.card->paymentData)}, {"amountText", jsonOrNull(outcome.card->amountText)}};
    return json;
}

// Each word must be one journaledEndOf accepts, or the written sale no longer reads.
QString JournaledSale::endText(End end) {
    switch (end) {
    case End::Open: return QStringLiteral("open");
    case End::TicketClosed: return QStringLiteral("closed");
    case End::PaidOrderRecorded: return QStringLiteral("paidOrder");
    case End::EndedUnpaid: return QStringLiteral("ended");
    }
    // Reached only by a value outside the enumeration; it is written as unsettled.
    return QStringLiteral("open");
}

// The first key that both tickets name decides alone. With uid "x" and id 5 against a ticket with
// only id 5, the uid is passed over and the ids match; with two different uids the answer is false
// even if the numbers are equal.
bool JournaledSale::sameTicket(const Json& a, const Json& b) {
    for (const char* key : {"uid", "id", "number"}) {
        const QString left = journaledTicketKey(a, key);
        const QString right = journaledTicketKey(b, key);
        if (!left.isEmpty() && !right.isEmpty()) return left == right;
    }
    // With no key named by both, nothing shows them to be the same ticket.
    return false;
}
