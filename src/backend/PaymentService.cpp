/*
 * Reads the payment types by handing the query, a stage name for failures and the JSON parser to
 * the shared cloud reader.
 */
#include "backend/PaymentService.h"

#include "core/GVariables.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"

QCoro::Task<PaymentTypesModel> PaymentService::getPaymentTypes() {
    co_return co_await CloudReader::read<PaymentTypesModel>(GVariables::requestConstants().queries.getPaymentTypes(),
                                                            QStringLiteral("Get Payment Types"), &PaymentTypesModel::fromJson);
}
