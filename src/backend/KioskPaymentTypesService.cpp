/*
 * Reads one kiosk's payment types through CloudReader with logging switched off; a failed request
 * or an unreadable answer still reaches the caller as an exception.
 */
#include "backend/KioskPaymentTypesService.h"

#include "core/GVariables.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"
#include "models/KioskPaymentTypesModel.h"

QCoro::Task<QList<PaymentTypes>> KioskPaymentTypesService::getKioskPaymentTypes(std::optional<qint64> kioskId) {
    // Checked first, so that no query is built without an id.
    if (!kioskId) co_return QList<PaymentTypes>();
    CloudReader::Options quiet;
    quiet.log = false;
    co_return co_await CloudReader::read<QList<PaymentTypes>>(
        GVariables::requestConstants().queries.getKioskPaymentTypes(kioskId), QString(),
        [](const Json& answer) { return KioskPaymentTypesModel::fromJson(answer).paymentTypes; },
        quiet);
}
