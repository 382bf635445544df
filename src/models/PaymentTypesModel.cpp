#include "models/PaymentTypesModel.h"

#include "models/RecordRead.h"

PaymentTypesModel PaymentTypesModel::fromJson(const Json& answer) {
    return PaymentTypesModel{.paymentTypes = RecordRead::listOf<PaymentTypes>(RecordRead::dataOf(answer), "PaymentTypes", &PaymentTypes::fromJson)};
}

Json PaymentTypesModel::toJson() const {
    Json data = Json::object();
    data["PaymentTypes"] = RecordRead::arrayOrNull(paymentTypes);
    Json json = Json::object();
    json["data"] = std::move(data);
    return json;
}
