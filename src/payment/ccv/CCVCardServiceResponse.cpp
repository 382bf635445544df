/*
 * Converts the terminal's card service answer and its nested parts between JSON and records. For
 * each record one constexpr table pairs JSON keys with members, and fromJson and toJson both pass
 * that same table to JsonFields, so a field added to the table is read and written alike.
 * cardData() builds on toJson(), so the tables also decide what a paid ticket keeps of the answer.
 */
#include "payment/ccv/CCVCardServiceResponse.h"

#include "core/CardOutcome.h"
#include "payment/ccv/CcvRecordJson.h"
#include "util/RecordText.h"

using JsonFields::field;

namespace ccv {

namespace {
constexpr auto terminalFields = std::tuple{field("TerminalID", &Terminal::terminalID), field("STAN", &Terminal::sTAN)};
// The value is converted by CcvRecordJson::ElementText, while the currency uses the default
// conversion of a field.
constexpr auto totalAmountFields =
    std::tuple{field("Currency", &TotalAmount::currency), field("value", &TotalAmount::value, CcvRecordJson::ElementText{})};
constexpr auto authorisationFields = std::tuple{
    field("TimeStamp", &Authorisation::timeStamp),         field("ApprovalCode", &Authorisation::approvalCode),
    field("MaskedCardNumber", &Authorisation::maskedCardNumber), field("AcquirerBatch", &Authorisation::acquirerBatch),
    field("CardCircuit", &Authorisation::cardCircuit),     field("ReceiptCopies", &Authorisation::receiptCopies),
};
// Only the two nested records are marked leftOutWhenEmpty; the language code is not, so an absent
// text and an absent part follow different rules when written.
constexpr auto tenderFields = std::tuple{field("LanguageCode", &Tender::languageCode),
                                         field("TotalAmount", &Tender::totalAmount).leftOutWhenEmpty(),
                                         field("Authorisation", &Tender::authorisation).leftOutWhenEmpty()};
// The header fields come from a template over the record type, which the full answer's table below
// uses too; only OverallResult is added here.
constexpr auto originalHeaderFields =
    std::tuple_cat(CcvRecordJson::headerFields<OriginalHeader>(), std::tuple{field("OverallResult", &OriginalHeader::overallResult)});
}  // namespace

Terminal Terminal::fromJson(const Json& json) { return JsonFields::read<Terminal>(json, terminalFields); }
Json Terminal::toJson() const { return JsonFields::write(*this, terminalFields); }

TotalAmount TotalAmount::fromJson(const Json& json) { return JsonFields::read<TotalAmount>(json, totalAmountFields); }
Json TotalAmount::toJson() const { return JsonFields::write(*this, totalAmountFields); }

Authorisation Authorisation::fromJson(const Json& json) { return JsonFields::read<Authorisation>(json, authorisationFields); }
Json Authorisation::toJson() const { return JsonFields::write(*this, authorisationFields); }

Tender Tender::fromJson(const Json& json) { return JsonFields::read<Tender>(json, tenderFields); }
Json Tender::toJson() const { return JsonFields::write(*this, tenderFields); }

OriginalHeader OriginalHeader::fromJson(const Json& json) { return JsonFields::read<OriginalHeader>(json, originalHeaderFields); }
Json OriginalHeader::toJson() const { return JsonFields::write(*this, originalHeaderFields); }

}  // namespace ccv

namespace {
constexpr auto cardServiceResponseFields = std::tuple_cat(
    CcvRecordJson::headerFields<CCVCardServiceResponse>(),
    std::tuple{field("OverallResult", &CCVCardServiceResponse::overallResult), field("xmlns", &CCVCardServiceResponse::xmlns),
               field("Terminal", &CCVCardServiceResponse::terminal).leftOutWhenEmpty(),
               field("Tender", &CCVCardServiceResponse::tender).leftOutWhenEmpty(),
               field("OriginalHeader", &CCVCardServiceResponse::originalHeader).leftOutWhenEmpty()});
}  // namespace

CCVCardServiceResponse CCVCardServiceResponse::fromJson(const Json& json) {
    return JsonFields::read<CCVCardServiceResponse>(json, cardServiceResponseFields);
}

Json CCVCardServiceResponse::toJson() const { return JsonFields::write(*this, cardServiceResponseFields); }

// Without a tender or without its total amount, amountText keeps the default of CardData. The
// amount is passed on as text and never parsed: a value of "12.50" stays "12.50".
CardData CCVCardServiceResponse::cardData() const {
    CardData card;
    // The text is made from the records, not from the received XML, so an element that no table
    // names does not reach the ticket.
    card.paymentData = recordText(toJson());
    if (tender && tender->totalAmount) card.amountText = tender->totalAmount->value;
    return card;
}
