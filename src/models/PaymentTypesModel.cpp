/*
 * Unwraps and rewraps the payment type list of a cloud answer; an answer without a "data" object
 * throws, and an absent list is written as null.
 */
#include "models/PaymentTypesModel.h"

#include "models/RecordRead.h"

PaymentTypesModel PaymentTypesModel::fromJson(const Json& answer) {
    return PaymentTypesModel{.paymentTypes = RecordRead::listOf<PaymentTypes>(RecordRead::dataOf(answer), "PaymentTypes", &PaymentTypes::fromJson)};
}

Json PaymentTypesModel::toJson() const {
    return RecordRead::underData("PaymentTypes", RecordRead::arrayOrNull(paymentTypes));
}
