#include "models/KioskPaymentTypesModel.h"

#include "models/RecordRead.h"

KioskPaymentTypesModel KioskPaymentTypesModel::fromJson(const Json& answer) {
    return KioskPaymentTypesModel{
        .paymentTypes = RecordRead::listOf<PaymentTypes>(RecordRead::dataOf(answer), "KioskPaymentTypes", &PaymentTypes::fromJson)
                            .value_or(QList<PaymentTypes>())};
}

Json KioskPaymentTypesModel::toJson() const {
    Json data = Json::object();
    data["KioskPaymentTypes"] = RecordRead::arrayOf(paymentTypes);
    Json json = Json::object();
    json["data"] = std::move(data);
    return json;
}
