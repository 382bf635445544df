/*
 * Plays a card terminal service over HTTP, with sales that advance only when they are polled. A
 * request is checked for path and headers, matched to a route, possibly given a fault, and then
 * answered from the shared lists of terminals and sales. Starting a sale marks its terminal BUSY,
 * each poll shows the next scripted step, and the poll that reaches a final result makes the
 * terminal AVAILABLE again. A cancellation is only noted when it arrives and takes effect at the
 * next poll.
 */
#include "DojoTerminalServiceDouble.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Sent with the service's answers and demanded of requests by exact comparison, so a value with ";
// charset=utf-8" added is refused.
const QByteArray kMediaType = "application/connect.v2+json";

QByteArray dumpBytes(const Json& json) { return QByteArray::fromStdString(json.dump()); }

HttpReply serviceAnswer(const Json& json, int status = 200) {
    HttpReply reply = HttpReply::json(dumpBytes(json), status);
    // Replaces the whole header list, so the content type set here is the only one sent.
    reply.headers = {{"Content-Type", kMediaType}};
    return reply;
}

HttpReply problem(int status, const char* message) { return serviceAnswer(Json{{"message", message}}, status); }

Json textArray(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& t : texts) list.push_back(t.toStdString());
    return list;
}

}  // namespace

// The comparison is exact and case-sensitive. An empty result is not final, which lets a step
// without a result leave the sale running.
bool DojoTerminalServiceDouble::isFinal(const QString& result) {
    for (const char* final : {"SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED", "DECLINED"})
        if (result == QLatin1String(final)) return true;
    return false;
}

DojoTerminalServiceDouble::DojoTerminalServiceDouble(QObject* parent) : LoopbackHttpServer(parent) {
    // By default the first two polls show a notification without a result, and the third ends the
    // sale as SUCCESSFUL.
    saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}},
                  {{QStringLiteral("PIN_ENTRY")}, {}, {}},
                  {{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}}};
}

// Replaces an earlier fault of the same route. A positive count is used up request by request,
// zero means no fault, and a negative count never runs out.
void DojoTerminalServiceDouble::setFault(Route route, Fault fault, int errorStatus, int times) {
    m_faults[route] = FaultSetting{fault, errorStatus, times};
}

// The pointer leads into the sales list itself, so don't keep it across a new sale, which may move
// the entries.
const DojoTerminalServiceDouble::Sale* DojoTerminalServiceDouble::sale(const QString& requestId) const {
    for (const Sale& s : sales)
        if (s.requestId == requestId) return &s;
    return nullptr;
}

// Both ids must match: a sale asked for through another terminal is not found, just like an
// unknown one.
DojoTerminalServiceDouble::Sale* DojoTerminalServiceDouble::findSale(const QString& tid, const QString& requestId) {
    for (Sale& s : sales)
        if (s.requestId == requestId && s.tid == tid) return &s;
    return nullptr;
}

// HTTP Basic credentials: a fixed user name, a colon and the access key, encoded together. They
// are built anew at each call, so a changed key counts from the next request.
QByteArray DojoTerminalServiceDouble::expectedAuthorization() const {
    return "Basic " + (QStringLiteral("VelmoPOS:") + accessKey).toUtf8().toBase64();
}

// Returns nothing when the headers pass. The first mismatch decides the status, so a request with
// both a wrong key and a wrong Accept gets 401. Each refused request counts once in the refused
// counter, however many headers are wrong.
std::optional<HttpReply> DojoTerminalServiceDouble::checkHeaders(const HttpRequest& request) {
    std::optional<HttpReply> refusal;
    if (request.header("authorization") != expectedAuthorization())
        refusal = problem(401, "Unauthorized");
    else if (request.header("software-house-id") != "VelmoPOS" || request.header("installer-id") != "1")
        refusal = problem(403, "Unknown software house or installer");
    else if (request.header("accept") != kMediaType)
        refusal = problem(406, "Not acceptable");
    else if (request.header("content-type") != kMediaType)
        refusal = problem(415, "Unsupported media type");
    if (refusal) ++refused;
    return refusal;
}

// Hands out the route's fault and uses up one of its times. With times 2, two calls return the
// fault and lower the count to 1 and then 0; the third returns nothing.
std::optional<DojoTerminalServiceDouble::FaultSetting> DojoTerminalServiceDouble::takeFault(Route route) {
    const auto found = m_faults.find(route);
    if (found == m_faults.end() || found->second.fault == Fault::None || found->second.times == 0) return std::nullopt;
    const FaultSetting setting = found->second;
    if (found->second.times > 0) --found->second.times;
    return setting;
}

HttpReply DojoTerminalServiceDouble::handle(const HttpRequest& request) {
    const QString prefix = QStringLiteral("/pac/terminals/");
    // Split the path as sent, so that an encoded "/" stays inside its segment.
    const QByteArray encodedPath = request.target.split('?').constFirst();
    if (!encodedPath.startsWith(prefix.toLatin1())) return problem(404, "Not found");
    if (std::optional<HttpReply> refusal = checkHeaders(request)) return *refusal;
    // Segments are decoded only after the split: "T%2F1/transactions" gives two parts and the
    // terminal id "T/1". Decoding first would make three parts and pick another route.
    const QStringList parts = QString::fromLatin1(encodedPath.mid(prefix.size())).split(QLatin1Char('/'));
    const QString tid = QUrl::fromPercentEncoding(parts.value(0).toUtf8());
    if (tid.isEmpty()) return problem(404, "Not found");

    // The number of segments and the method choose the route together. A trailing slash adds an
    // empty segment, so GET on "T1/" matches none and gets 404.
    Route route;
    if (parts.size() == 1 && request.method == "GET")
        route = Route::Terminal;
    else if (parts.size() == 2 && parts.at(1) == QLatin1String("transactions") && request.method == "POST")
        route = Route::Sale;
    else if (parts.size() == 3 && parts.at(1) == QLatin1String("transactions") && request.method == "GET")
        route = Route::Transaction;
    else if (parts.size() == 3 && parts.at(1) == QLatin1String("transactions") && request.method == "DELETE")
        route = Route::Cancel;
    else
        return problem(404, "Not found");
    // Taken only once the headers and route are accepted, so refused or unknown requests use up no
    // fault. Error and BadBody return before the route runs and leave sales and terminals
    // untouched.
    const std::optional<FaultSetting> fault = takeFault(route);
    if (fault && fault->fault == Fault::Error) return problem(fault->status, "Internal server error");
    if (fault && fault->fault == Fault::BadBody) return HttpReply::json("{\"requestId\": \"unfinished", 200);

    // The shorter routes have no third segment; value() then gives an empty string where at()
    // would be out of range.
    const QString requestId = QUrl::fromPercentEncoding(parts.value(2).toUtf8());
    HttpReply reply = problem(404, "Not found");
    switch (route) {
    case Route::Terminal: reply = terminalStatus(tid); break;
    case Route::Sale: reply = startSale(tid, request); break;
    case Route::Transaction: reply = poll(tid, requestId); break;
    case Route::Cancel: reply = cancel(tid, requestId); break;
    }
    // Carried out; only the answer is lost.
    if (fault && fault->fault == Fault::Stall) return HttpReply{.stall = true};
    if (fault && fault->fault == Fault::Drop) return HttpReply{.drop = true};
    return reply;
}

HttpReply DojoTerminalServiceDouble::terminalStatus(const QString& tid) const {
    const auto found = terminals.constFind(tid);
    if (found == terminals.cend()) return problem(404, "Terminal not found");
    return serviceAnswer(Json{{"tid", found->tid.toStdString()},
                       {"status", found->status.toStdString()},
                       {"currency", found->currency.toStdString()},
                       {"location", found->location.toStdString()}});
}

// Checks the whole body before looking at refusals or the terminal's status, so a malformed
// request gets 400 even when the terminal is busy.
HttpReply DojoTerminalServiceDouble::startSale(const QString& tid, const HttpRequest& request) {
    const auto terminal = terminals.find(tid);
    if (terminal == terminals.end()) return problem(404, "Terminal not found");
    const Json body = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) return problem(400, "The body is not a JSON object");
    // Each field is tested for presence first, because reading a missing key of a const JSON
    // object is undefined.
    const auto has = [&](const char* key) { return body.contains(key); };
    if (!has("transactionType") || body["transactionType"] != "SALE") return problem(400, "transactionType must be SALE");
    // A number written with a fraction is not an integer to the parser, so 1250 passes while 12.5
    // and even 1250.0 are refused.
    if (!has("amount") || !body["amount"].is_number_integer() || body["amount"].get<qint64>() <= 0)
        return problem(400, "amount must be a positive integer of minor units");
    if (!has("amountCashback") || !body["amountCashback"].is_number_integer()) return problem(400, "amountCashback must be an integer");
    if (!has("currency") || !body["currency"].is_string() || body["currency"].get<std::string>().size() != 3)
        return problem(400, "currency must be a three-letter code");
    if (!has("cardholderNotPresent") || !body["cardholderNotPresent"].is_boolean())
        return problem(400, "cardholderNotPresent must be a boolean");

    // A refusal is an ordinary 200 answer with a userMessage and no requestId. No sale is recorded
    // and the terminal keeps its status.
    if (refuseSalesWith) return serviceAnswer(Json{{"userMessage", refuseSalesWith->toStdString()}});
    if (terminal->status != QLatin1String("AVAILABLE")) return serviceAnswer(Json{{"userMessage", "Terminal busy"}});

    Sale sale;
    sale.requestId = QStringLiteral("req-%1").arg(m_nextRequest++);
    sale.tid = tid;
    sale.amount = body["amount"].get<qint64>();
    sale.currency = QString::fromStdString(body["currency"].get<std::string>());
    // The sale keeps its own copy of the script, so a script set later affects only sales started
    // after it.
    sale.steps = saleScript;
    sales.append(sale);
    terminal->status = QStringLiteral("BUSY");
    return serviceAnswer(Json{{"requestId", sale.requestId.toStdString()},
                       {"location", terminal->location.toStdString()}},
                  201);
}

// Advances a running sale by one step and then reports it. Once the sale has ended, further polls
// repeat the same final answer and change nothing.
HttpReply DojoTerminalServiceDouble::poll(const QString& tid, const QString& requestId) {
    Sale* sale = findSale(tid, requestId);
    if (!sale) return problem(404, "Transaction not found");
    if (!sale->ended()) {
        // Checked before the script, so a requested cancellation wins even if the next step would
        // have been SUCCESSFUL.
        if (sale->cancelRequested) {
            sale->shown = {{QStringLiteral("CANCELLED")}, QStringLiteral("CANCELLED"), {}};
        } else if (!sale->steps.isEmpty()) {
            // The number of earlier polls is the index, held at the last step: with three steps,
            // polls 0, 1, 2 and 3 pick steps 0, 1, 2 and 2. A script without a final result
            // therefore repeats its last step until the sale is cancelled.
            sale->shown = sale->steps.at(qMin<qsizetype>(sale->polls, sale->steps.size() - 1));
        }
        ++sale->polls;
        if (sale->ended()) {
            auto terminal = terminals.find(tid);
            if (terminal != terminals.end()) terminal->status = QStringLiteral("AVAILABLE");
        }
    }
    const Step& s = sale->shown;
    Json t = Json::object();
    // A step may approve another amount than was asked: for a sale of 1250 with 1000 approved,
    // base and total both read 1000.
    const qint64 charged = s.approvedAmount.value_or(sale->amount);
    t["amountBase"] = charged;
    t["amountCashback"] = 0;
    t["amountGratuity"] = 0;
    t["amountTotal"] = charged;
    t["currency"] = sale->currency.toStdString();
    t["notifications"] = textArray(s.notifications);
    // A step can answer under a foreign request id, which lets a test see how its client treats a
    // mismatched answer.
    t["requestId"] = (s.answeredFor.isEmpty() ? sale->requestId : s.answeredFor).toStdString();
    t["transactionType"] = "SALE";
    // Empty texts are left out rather than sent as "", so a running sale has no transactionResult
    // key.
    if (!s.transactionResult.isEmpty()) t["transactionResult"] = s.transactionResult.toStdString();
    if (!s.userMessage.isEmpty()) t["userMessage"] = s.userMessage.toStdString();
    if (s.transactionResult == QLatin1String("SUCCESSFUL")) {
        t["authCode"] = "A1B2C3";
        t["cardSchemeName"] = "VISA";
        t["primaryAccountNumber"] = "************0119";
        t["transactionId"] = ("tx-" + sale->requestId).toStdString();
        t["receiptLines"] = Json{{"CUSTOMER", Json::array({Json{{"format", Json::array({"BOLD"})}, {"type", "TEXT"}, {"value", "APPROVED"}}})}};
    }
    return serviceAnswer(t);
}

// Only sets a mark: the terminal stays BUSY until a later poll shows CANCELLED. A sale that has
// already ended is refused with 409, so its result stands.
HttpReply DojoTerminalServiceDouble::cancel(const QString& tid, const QString& requestId) {
    Sale* sale = findSale(tid, requestId);
    if (!sale) return problem(404, "Transaction not found");
    if (sale->ended()) return problem(409, "The transaction has already ended");
    sale->cancelRequested = true;
    return serviceAnswer(Json::object());
}
