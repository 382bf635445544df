/*
 * Converts the answer to a sale request between JSON and its record, using one field table for
 * both directions.
 */
#include "payment/dojo/DojoPaymentResponseModel.h"

#include "util/JsonFields.h"

namespace {
using JsonFields::field;
// The three entries are independent, so an answer may hold both an id and a message;
// readEarlierAnswers() tests the message first and then takes it as declined.
constexpr auto saleAnswerFields = std::tuple{field("requestId", &DojoPaymentResponseModel::requestId),
                                             field("location", &DojoPaymentResponseModel::location),
                                             field("userMessage", &DojoPaymentResponseModel::userMessage)};
}  // namespace

DojoPaymentResponseModel DojoPaymentResponseModel::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The Dojo sale answer");
    return JsonFields::read<DojoPaymentResponseModel>(json, saleAnswerFields);
}

Json DojoPaymentResponseModel::toJson() const { return JsonFields::write(*this, saleAnswerFields); }
