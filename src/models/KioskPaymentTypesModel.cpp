/*
 * Unwraps the kiosk's payment types from the answer and turns a missing list into an empty one, so
 * toJson can wrap it without a test.
 */
#include "models/KioskPaymentTypesModel.h"

#include "models/RecordRead.h"

KioskPaymentTypesModel KioskPaymentTypesModel::fromJson(const Json& answer) {
    return KioskPaymentTypesModel{
        .paymentTypes = RecordRead::listOf<PaymentTypes>(RecordRead::dataOf(answer), "KioskPaymentTypes", &PaymentTypes::fromJson)
                            .value_or(QList<PaymentTypes>())};
}

Json KioskPaymentTypesModel::toJson() const {
    return RecordRead::underData("KioskPaymentTypes", RecordRead::arrayOf(paymentTypes));
}
