/*
 * Reads a product's order tags and portions through the shared cloud reader, each with its own
 * query and a parser that picks one list out of the answer's data.
 */
#include "backend/ProductDetailService.h"

#include "core/GVariables.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"
#include "models/RecordRead.h"
#include "util/AppError.h"

QCoro::Task<QList<OrderTagModel>> ProductDetailService::getOrderTags(qint64 productId) {
    co_return co_await CloudReader::read<QList<OrderTagModel>>(
        GVariables::requestConstants().queries.getProductTagGroups(productId), QStringLiteral("Get Order Tags"),
        [](const Json& answer) {
            // An answer without this list gives an empty one, so callers see a product without
            // tags and not a failure.
            return RecordRead::listOf<OrderTagModel>(RecordRead::dataOf(answer), "TagGroupMaps", &OrderTagModel::fromJson)
                .value_or(QList<OrderTagModel>());
        });
}

QCoro::Task<QList<PortionModel>> ProductDetailService::getPortions(std::optional<qint64> productId) {
    const QString stage = QStringLiteral("Get Portions");
    if (!productId) {
        // A query for "null" would ask for nothing sensible: the product must carry its id.
        const auto failure = std::make_exception_ptr(AppError(QStringLiteral("The product has no id to read its portions by")));
        // The missing id takes the same failure path as a failed read, under the same stage name.
        // What is thrown is the error that path hands back, not necessarily the one made here.
        const CloudReader::Failure thrown = co_await CloudReader::failed(stage, failure, {});
        std::rethrow_exception(thrown.error);
    }
    co_return co_await CloudReader::read<QList<PortionModel>>(
        GVariables::requestConstants().queries.getPortions(productId), stage, [](const Json& answer) {
            return RecordRead::listOf<PortionModel>(RecordRead::dataOf(answer), "Portions", &PortionModel::fromJson)
                .value_or(QList<PortionModel>());
        });
}
